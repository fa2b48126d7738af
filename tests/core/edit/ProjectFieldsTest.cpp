/*
 * Checks the settings given as KEY=VALUE text: parsing them, applying them to a project and
 * reading them back by key. Set parses a list of texts and applies it as one batch, and Get looks
 * up a key and returns its value as text. The largest test compares whole records with a copy
 * changed by hand, so a side effect on another field shows. The others cover the order in which
 * fields are applied and which kind of error a bad key, value or file gives.
 */
#include "edit/ProjectFields.h"

#include "TempDir.h"

#include <functional>
#include <gtest/gtest.h>

namespace folivo {
namespace {

// A project on a small folder, as `new` makes it.
class ProjectFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("src/index.html", "<title>Home</title>");
        dir.Write("src/sub/Page.htm", "<title>Page</title>");
        dir.Write("src/style.css", "body {}");
        project.ChooseSourceFolder(dir / "src");
    }

    // All texts are parsed before the first is applied, and they go on in one call. That lets
    // fields that depend on each other be given in any order, and a field given twice be noticed.
    EditWarnings Set(const std::vector<std::string>& given)
    {
        std::vector<FieldAssignment> assignments;
        for (const std::string& a : given)
            assignments.push_back(ParseFieldAssignment(a));
        return SetProjectFields(project, assignments);
    }

    std::string Get(std::string_view key) { return GetProjectField(project, FindProjectField(key)); }

    test::TempDir dir;
    ProjectFile project {"eBook"};
};

// Each case: what is set, how the saved records must differ from before
// (whole records compared, so a stray byte shows), and how many warnings.
TEST_F(ProjectFieldsTest, SetChangesExactlyTheRecordBytesThePageWould)
{
    // Two hundred characters of two bytes, 400 in all. The limit of 255 would split the 128th
    // character, so 254 bytes, or 127 characters, are kept.
    const std::string e200 = [] {
        std::string s;
        for (int i = 0; i < 200; ++i)
            s += "\xC3\xA9";
        return s;
    }();
    // A field can move another with it: a title turns the default title off, unless that is given
    // too. A tick that needs another, as showToc needs enableToc, works with both in one batch
    // even when it comes first. Keys may carry the name of their record, as in viewer.width. The
    // start page is stored in lower case with a backslash, though the file was written as
    // sub/Page.htm.
    const struct {
        std::vector<std::string> set;
        std::function<void(ProjectRecords&)> expect;
        size_t warnings;
    } cases[] = {
        {{"title=Hello"},
         [](auto& r) {
             r.Viewer.SetTitle("Hello");
             r.Viewer.SetDefaultTitle(false);
         },
         0},
        {{"title=Hello", "defaultTitle=true"}, [](auto& r) { r.Viewer.SetTitle("Hello"); }, 0},
        {{"viewer.width=2000", "height=-1"},
         [](auto& r) {
             r.Viewer.SetWidth(1024);
             r.Viewer.SetHeight(0);
         },
         2},
        {{"left=17", "top=1024"},
         [](auto& r) {
             r.Viewer.SetLeft(17);
             r.Viewer.SetTop(1024);
         },
         0},
        {{"fullScreen=true"},
         [](auto& r) {
             r.Viewer.SetFullScreen(true);
             r.Viewer.SetDefaultSize(false);
         },
         0},
        {{"screenCenter=true"},
         [](auto& r) {
             r.Viewer.SetScreenCenter(true);
             r.Viewer.SetDefaultPos(false);
         },
         0},
        {{"screenCenter=false"}, [](auto&) {}, 0},
        {{"defaultPos=0"}, [](auto& r) { r.Viewer.SetDefaultPos(false); }, 0},
        {{"allowPrint=1", "allowViewSource=true"}, [](auto& r) { r.Menu = MenuOption::FromValue(0x01000101); }, 0},
        {{"compression=smallest"}, [](auto& r) { r.Source.SetCompressLevel(3); }, 0},
        {{"showToc=true"}, [](auto&) {}, 1},
        {{"showToc=true", "enableToc=true"},
         [](auto& r) {
             r.Source.SetShowToc(true);
             r.Source.SetEnableToc(true);
         },
         0},
        {{"author=" + std::string(300, 'a')}, [](auto& r) { r.About.SetAuthor(std::string(255, 'a')); }, 1},
        // Cut before the character that would not fit whole.
        {{"copyright=" + e200}, [&](auto& r) { r.About.SetCopyRight(e200.substr(0, 254)); }, 1},
        {{"homePage=x.example", "email=a@x.example"},
         [](auto& r) {
             r.About.SetHomePage("x.example");
             r.About.SetEMail("a@x.example");
         },
         0},
        {{"misc=" + std::string(6000, 'm')}, [](auto& r) { r.About.SetMisc(std::string(5119, 'm')); }, 1},
        {{"bookId={ABCDEF01-2345-6789-abcd-ef0123456789}"},
         [](auto& r) { r.About.SetBookId("{abcdef01-2345-6789-abcd-ef0123456789}"); },
         0},
        {{"startPage=SUB/page.htm"}, [](auto& r) { r.Source.SetStartPage("sub\\page.htm"); }, 0},
    };
    // Taken once, before the loop: none of the cases may touch the contents tree.
    const Bytes trees = project.Collect().TocTree;
    for (const auto& c : cases) {
        const std::string label = ::testing::PrintToString(c.set);
        ProjectFile fresh("eBook");
        // Puts back the records of a new project, so nothing of the case before remains. That also
        // drops the source folder, which is why it is chosen again.
        project.Records = fresh.Records;
        project.ChooseSourceFolder(dir / "src");
        // Taken after the folder is chosen and before Set, so the fields that choosing fills in
        // are the same on both sides.
        ProjectRecords expected = project.Collect();
        c.expect(expected);
        EXPECT_EQ(Set(c.set).size(), c.warnings) << label;
        const ProjectRecords got = project.Collect();
        EXPECT_EQ(got.Source, expected.Source) << label;
        EXPECT_EQ(got.Viewer, expected.Viewer) << label;
        EXPECT_EQ(got.Menu, expected.Menu) << label;
        EXPECT_EQ(got.About, expected.About) << label;
        EXPECT_EQ(got.TocTree, trees) << label;
    }
}

TEST_F(ProjectFieldsTest, GetGivesBackWhatSetTook)
{
    Set({"buildTime=2024-02-03T10:11:12", "title=T", "fullScreen=true", "compression=none", "width=300"});
    EXPECT_EQ(Get("buildTime"), "2024-02-03T10:11:12");
    // The short key and the one with the record's name read the same field.
    EXPECT_EQ(Get("about.buildTime"), "2024-02-03T10:11:12");
    EXPECT_EQ(Get("title"), "T");
    // Not set above: giving a title turned it off, and fullScreen did the same to defaultSize.
    EXPECT_EQ(Get("defaultTitle"), "false");
    EXPECT_EQ(Get("fullScreen"), "true");
    EXPECT_EQ(Get("defaultSize"), "false");
    EXPECT_EQ(Get("compression"), "none");
    EXPECT_EQ(Get("width"), "300");
    // Nor was this one given; it comes from choosing the folder in SetUp.
    EXPECT_EQ(Get("startPage"), "index.html");
    Set({"buildTime=1999-12-31"});
    // A date without a time means midnight.
    EXPECT_EQ(Get("buildTime"), "1999-12-31T00:00:00");
    const std::string before = Get("bookId");
    Set({"bookId=new"});
    EXPECT_NE(Get("bookId"), before);
    // 32 hex digits, four dashes and two braces.
    EXPECT_EQ(Get("bookId").size(), 38u);
}

TEST_F(ProjectFieldsTest, ChoosingTheFolderRescansAndOtherFieldsFollowIt)
{
    dir.Write("other/start.htm", "x");
    dir.Write("other/first.htm", "x");
    // Given in the wrong order: the folder still comes first, so the start
    // page and the book are not reset after being set.
    Set({"startPage=start.htm", "output=" + (dir / "b/Book"), "folder=" + (dir / "other")});
    // Read back with the separator that was added when the folder was stored.
    EXPECT_EQ(Get("folder"), dir / "other/");
    EXPECT_EQ(Get("startPage"), "start.htm");
    // The folder b was never created, so an output path is taken without its folder being there.
    EXPECT_EQ(Get("output"), dir / "b/Book");
}

TEST_F(ProjectFieldsTest, BadKeysAndValuesNameTheKey)
{
    // The text in says must appear in the message, so that a user can tell which key was wrong. A
    // known field under another record's name, as in about.title, is an unknown key. The last case
    // names one field in two ways, which counts as giving it twice.
    const struct {
        std::vector<std::string> set;
        std::string says;
    } usage[] = {
        {{"colour=red"}, "\"colour\""},
        {{"about.title=x"}, "\"about.title\""},
        {{"title"}, "KEY=VALUE"},
        {{"width=12px"}, "width"},
        {{"width="}, "width"},
        {{"allowPrint=yes"}, "allowPrint"},
        {{"compression=best"}, "compression"},
        {{"buildTime=2024-02-30"}, "buildTime"},
        {{"buildTime=2024-02-03 10:11"}, "buildTime"},
        {{"bookId=1234"}, "bookId"},
        {{"title=a", "viewer.title=b"}, "title is given twice"},
    };
    for (const auto& c : usage) {
        try {
            Set(c.set);
            // Notes the failure and goes on, so the remaining cases are still tried.
            ADD_FAILURE() << c.set.front() << " was taken";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // Files the pages' checks refuse are bad files, not wrong usage.
    const std::string text = dir.Write("fake.ico", "not an icon");
    for (const std::string& a :
         std::vector<std::string> {"icon=" + text, "splash=" + text, "folder=" + (dir / "gone"),
                                   std::string("startPage=none.htm"), "output=" + std::string(300, 'o')}) {
        try {
            Set({a});
            ADD_FAILURE() << a << " was taken";
        } catch (const FieldError& e) {
            // A FieldError stands for wrong usage and fails the test here. Another Error is the
            // wanted outcome, so its handler is empty.
            ADD_FAILURE() << a << ": " << e.what();
        } catch (const Error&) {
        }
    }
}

} // namespace
} // namespace folivo
