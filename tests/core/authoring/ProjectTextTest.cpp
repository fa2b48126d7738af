#include "project/ProjectText.h"

#include "edit/ProjectEdit.h"
#include "io/Error.h"
#include "project/TreeStream.h"

#include <sstream>

#include "TempDir.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

class ProjectTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("src/b.html", "<title>B</title>");
        dir.Write("src/a/x.htm", "<title>X</title>");
        project.ChooseSourceFolder(dir / "src");
        project.AutoToc();
    }

    std::string Text() { return ProjectToText(project, dir.Path()); }
    // The name "p.json" is what refusals must begin with.
    void Read(ProjectFile& into, const std::string& text) { ProjectFromText(into, text, dir.Path(), "p.json"); }

    test::TempDir dir;
    ProjectFile project {"eBook"};
};

TEST_F(ProjectTextTest, ComesBackByteForByteWithBytesThatAreNotUtf8)
{
    // Moves leave the creation order of the contents behind the reading order.
    Tree& toc = project.Toc.Nodes();
    TreeNode* last = toc.TopLevel(0)->Child(toc.TopLevel(0)->ChildCount() - 1);
    ASSERT_TRUE(project.Toc.Top(last));
    project.Toc.Insert(toc.TopLevel(0)->Child(1), "New Entry");
    project.Records.Viewer.SetTitle("caf\xE9"); // an ANSI text of an old project
    project.Records.About.SetBuildTime(45000.123456789012);
    project.Rules = {{FileAction::Exclude, "a/**"}, {FileAction::Search, "b.html"}};

    const std::string text = Text();
    EXPECT_NE(text.find("\"title\": {\n      \"hex\": \"636166e9\"\n    }"), std::string::npos) << text;
    // A time the text cannot give to the last bit keeps its exact value beside it.
    EXPECT_NE(text.find("\"buildTime\": \"2023-03-15T02:57:46.667\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"buildTimeValue\": 45000.1234567890"), std::string::npos) << text;
    EXPECT_NE(text.find("\"rules\": [\n    \"exclude a/**\",\n    \"search b.html\"\n  ],"), std::string::npos) << text;
    ProjectFile back("eBook");
    Read(back, text);
    const ProjectRecords a = project.Collect();
    const ProjectRecords b = back.Collect();
    EXPECT_EQ(b.Viewer.Title(), "caf\xE9");
    EXPECT_EQ(b.About.BuildTime(), a.About.BuildTime());
    EXPECT_EQ(back.Rules, project.Rules);
    EXPECT_EQ(b.SourceTree, a.SourceTree);
    // The contents come back in reading order; the order the entries were
    // made in is not kept (nothing reads it), so a second trip is the same.
    EXPECT_EQ(ReadTocEntries(ByteView(b.TocTree)).size(), ReadTocEntries(ByteView(a.TocTree)).size());
    EXPECT_EQ(ProjectToText(back, dir.Path()), text);
    ProjectFile again("eBook");
    Read(again, ProjectToText(back, dir.Path()));
    EXPECT_EQ(ProjectFileBytes(again.Collect()), ProjectFileBytes(b));
}

TEST_F(ProjectTextTest, OneAddedPageIsOneAddedLine)
{
    const std::string before = Text();
    dir.Write("src/a/new.html", "<title>N</title>");
    dir.Write("src/c/d.html", "<title>D</title>");
    ProjectEdit(project).RefreshKeepingChoices();
    const std::string after = Text();
    // Every line of before is in after, in order, and the new ones are the two pages and their folder.
    std::vector<std::string> added;
    std::istringstream a(before), b(after);
    std::string la, lb;
    bool more = bool(std::getline(a, la));
    while (std::getline(b, lb)) {
        if (more && (lb == la || lb == la + ",")) {
            more = bool(std::getline(a, la));
            continue;
        }
        added.push_back(lb.ends_with(',') ? lb.substr(0, lb.size() - 1) : lb);
    }
    EXPECT_FALSE(more) << "a line of the old text is gone: " << la << "\n" << after;
    ASSERT_EQ(added.size(), 3u) << after;
    EXPECT_EQ(added[0], "    {\"path\": \"a/new.html\", \"include\": true, \"search\": true, \"start\": false}");
    EXPECT_EQ(added[1], "    {\"path\": \"c/\"}");
    EXPECT_EQ(added[2], "    {\"path\": \"c/d.html\", \"include\": true, \"search\": true, \"start\": false}");
    // And it reads back as the tree the refresh made.
    ProjectFile back("eBook");
    Read(back, after);
    EXPECT_EQ(back.Files.Serialize(), project.Files.Serialize());
}

TEST_F(ProjectTextTest, TreesThatDoNotHoldTogetherAreRefused)
{
    const std::string good = Text();
    const struct {
        std::string from, to, says;
    } cases[] = {
        {"{\"level\": 1,", "{\"level\": 2,", "toc[1].level must lie between 0 and 1"},
        {"{\"level\": 0,", "{\"title\": \"x\",", "toc[0].level is missing"},
        {"{\"path\": \"a/\"}", "{\"path\": \"a/\", \"dir\": 1}", "files[1].dir must be a text"},
        {"{\"path\": \"a/\"}", "{\"path\": \"b/\"}", "files do not form a scanned folder"},
        {"{\"path\": \"a/\"}", "{\"path\": \"a/\", \"parent\": 0, \"row\": 0}", "some entries a parent and row"},
        {"{\"path\": \"a/\"}", "{\"path\": \"a/\", \"colour\": 1}", "files[1].colour is not a field"},
        {"\"toc\": [", "\"toc\": 5, \"x\": [", "is not a field"},
        // A number no field could hold is not JSON this program reads (the library's own exception used to escape).
        {"\"width\": ", "\"width\": 1e999, \"w\": ", "is not JSON: number overflow"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from << "\n" << good;
        text.replace(at, c.from.size(), c.to);
        ProjectFile into("eBook");
        const Bytes before = into.Toc.Serialize();
        try {
            Read(into, text);
            ADD_FAILURE() << c.to;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.to << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find("\"p.json\""), 0u) << e.what();
        }
        EXPECT_EQ(into.Toc.Serialize(), before);
    }
}

TEST_F(ProjectTextTest, ATreeOfAnotherShapeIsSpelledOut)
{
    // A file moved below the root: no scan makes that, so each entry names its place.
    Tree& files = project.Files.Nodes();
    TreeNode* x = project.Files.FindFile("a/x.htm", dir / "src/");
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(files.Move(x, files.NodeAt(0), 0));
    const std::string text = Text();
    EXPECT_NE(text.find("\"parent\": 0, \"row\": 0}"), std::string::npos) << text;
    ProjectFile back("eBook");
    Read(back, text);
    EXPECT_EQ(back.Files.Serialize(), project.Files.Serialize());
}

} // namespace
} // namespace folivo
