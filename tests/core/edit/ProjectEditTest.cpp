/*
 * Checks how edits of project settings treat input that does not fit. Texts are cut and numbers
 * clamped, with a warning returned, while paths, pictures and codes that cannot be used are
 * refused by an exception. Results are mostly read back through Collect, the form that is saved,
 * so that a refused edit can be compared byte for byte with the state before it. The rest covers
 * ticks that depend on each other and the storing of line breaks.
 */
#include "edit/ProjectEdit.h"

#include "io/Error.h"
#include "io/Text.h"

#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace folivo {
namespace {

class ProjectEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("src/index.html", "<title>Home</title>");
        dir.Write("src/notes.txt", "notes");
        // The tests start with a folder already scanned. Those that compare Saved() rely on this
        // state being there before the edit they expect to fail.
        edit.ChooseFolder(dir / "src");
    }

    // The saved form, whole, so that a refused edit can be seen to change nothing.
    Bytes Saved() const
    {
        // The parts are joined in a fixed order, so two results can be compared directly.
        const ProjectRecords r = project.Collect();
        Bytes all(r.Source.bytes.begin(), r.Source.bytes.end());
        all.insert(all.end(), r.Viewer.bytes.begin(), r.Viewer.bytes.end());
        all.insert(all.end(), r.About.bytes.begin(), r.About.bytes.end());
        all.insert(all.end(), r.SourceTree.begin(), r.SourceTree.end());
        all.insert(all.end(), r.TocTree.begin(), r.TocTree.end());
        return all;
    }

    test::TempDir dir;
    ProjectFile project {"eBook"};
    // Works on project, which must therefore be declared above it.
    ProjectEdit edit {project};
};

TEST_F(ProjectEditTest, TextsAreCutWithAWarningAndTheRecordHoldsWhatTheWarningSays)
{
    std::string title;
    // One hundred characters of three bytes make 300 bytes. The limit of 255 is 85 whole
    // characters, so the expected cut at 255 splits none.
    for (int i = 0; i < 100; ++i)
        title += "\xE4\xB8\xAD";
    const EditWarnings warnings = edit.SetTitle(title);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].Text.find("255"), std::string::npos);
    EXPECT_EQ(project.Collect().Viewer.Title(), title.substr(0, 255));

    EXPECT_TRUE(edit.SetAboutText(AboutText::Author, "Ann").empty());
    // One byte over the limit: 255 are kept and one warning comes back. The author set before it
    // is read again below, to show that the neighbouring field was left alone.
    EXPECT_EQ(edit.SetAboutText(AboutText::CopyRight, std::string(256, 'c')).size(), 1u);
    const AboutInfo about = project.Collect().About;
    EXPECT_EQ(about.Author(), "Ann");
    EXPECT_EQ(about.CopyRight(), std::string(255, 'c'));
}

// Each number lands in its own field, clamped to what the page offers.
TEST_F(ProjectEditTest, WindowNumbersAreClampedNotCutAndLandInTheirOwnField)
{
    const struct {
        WindowNumber which;
        // Wide enough for 2 to the power of 40, whose low 32 bits are all zero. Narrowed before
        // the clamp it would give 0, not the 1024 expected here.
        int64_t given;
        int32_t kept;
    } cases[] = {
        {WindowNumber::Width, 1280, 1024},
        {WindowNumber::Height, 128, 128},
        {WindowNumber::Left, -5, 0},
        {WindowNumber::Top, 1024, 1024},
        {WindowNumber::Top, int64_t(1) << 40, 1024},
    };
    for (const auto& c : cases) {
        // Four different marks, set anew for each case, so a number written to the wrong field
        // shows up as a changed mark.
        project.Records.Viewer.SetWidth(1);
        project.Records.Viewer.SetHeight(2);
        project.Records.Viewer.SetLeft(3);
        project.Records.Viewer.SetTop(4);
        const EditWarnings warnings = edit.SetWindowNumber(c.which, c.given);
        // A warning is due exactly when the kept number is not the given one, so 128 and 1024 pass
        // without one.
        EXPECT_EQ(warnings.size(), c.given == c.kept ? 0u : 1u) << c.given;
        const ViewerOption v = project.Collect().Viewer;
        EXPECT_EQ(v.Width(), c.which == WindowNumber::Width ? c.kept : 1);
        EXPECT_EQ(v.Height(), c.which == WindowNumber::Height ? c.kept : 2);
        EXPECT_EQ(v.Left(), c.which == WindowNumber::Left ? c.kept : 3);
        EXPECT_EQ(v.Top(), c.which == WindowNumber::Top ? c.kept : 4);
    }
}

TEST_F(ProjectEditTest, PathsThatDoNotFitAreRefusedNotCut)
{
    const Bytes before = Saved();
    // The last two parts with their separators take 256 bytes before the temporary folder's own
    // path is added, so the path is too long wherever the test runs.
    const std::string deep = dir.Path() + "/" + std::string(250, 'd') + "/book";
    EXPECT_THROW(edit.SetOutputFile(deep), Error);
    EXPECT_THROW(edit.SetIconFile(deep + ".ico"), Error);
    EXPECT_THROW(edit.SetSplashFile(deep + ".jpg"), Error);
    EXPECT_EQ(Saved(), before);

    // The folder is stored with its separator: 255 bytes with it fit, 256 do not.
    const std::string base = dir.Path() + "/";
    // Filled up to 254 bytes, or 255 with the separator; the other reaches 255, or 256 with it.
    // The subtraction is unsigned, so the temporary folder's path must be shorter than that.
    const std::string fits = base + std::string(254 - base.size(), 'f');
    const std::string tooLong = base + std::string(255 - base.size(), 'g');
    std::filesystem::create_directories(fits);
    // The folder must exist, so that its length is the reason it is refused and not its absence.
    std::filesystem::create_directories(tooLong);
    EXPECT_EQ(ProjectEdit::FolderToScan(fits), fits + "/");
    // Written out instead of EXPECT_THROW because the message is checked too: it has to name the
    // limit of 255.
    try {
        edit.ChooseFolder(tooLong);
        FAIL() << "a folder of 256 bytes was taken";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("255"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Saved(), before);

    // Its default book would not fit: the folder is taken, the book is left to choose, and that is said.
    const EditWarnings warnings = edit.ChooseFolder(fits);
    // The single warning is about the book. The folder is stored all the same, and the output file
    // stays empty.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(project.Records.Source.SourceDir(), fits + "/");
    EXPECT_EQ(project.Records.Source.OutputFile(), "");
}

TEST_F(ProjectEditTest, RefreshOnAFolderThatIsGoneKeepsEverything)
{
    // Written after the scan in SetUp, so the refresh has a file to add. With the click and the
    // contents entry below, it gives the project state that a failed refresh could lose.
    dir.Write("src/extra.htm", "x");
    edit.Refresh();
    project.Files.ClickInclude(project.Files.FindFile("notes.txt", project.Records.Source.SourceDir()));
    project.Toc.Insert(nullptr, "Chapter");
    const Bytes before = Saved();

    // Moved away, so the path the project holds no longer exists while the project itself is
    // unchanged.
    std::filesystem::rename(dir / "src", dir / "moved");
    try {
        edit.Refresh();
        FAIL() << "a refresh of a missing folder went through";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find(dir / "src"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Saved(), before);
}

TEST_F(ProjectEditTest, PicturesAreCheckedByTheirBytesAsTheCompileReadsThem)
{
    const std::string png = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR";
    // The icon bytes are given with their length because they begin with zeros, at which a plain C
    // string would end. The name does not decide: the same PNG bytes are refused as .ico and as
    // .jpg.
    const struct {
        std::string name;
        std::string bytes;
        bool icon;
        bool taken;
    } cases[] = {
        {"good.ico", std::string("\0\0\1\0\1\0", 6) + std::string(40, '\0'), true, true},
        {"cursor.ico", std::string("\0\0\2\0\1\0", 6), true, false},
        {"pic.ico", png, true, false},
        {"pic.jpg", png, false, false}, // a PNG named .jpg: the compile cannot read it
        {"pic.bmp", "BM" + std::string(60, '\0'), false, true},
        {"pic.bmp.png", "BM", false, false},
        {"broken.jpeg", "\xFF\xD8\xFF broken", false, false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Write("pictures/" + c.name, c.bytes);
        // Both paths are emptied for each case, so a refused picture must leave an empty field and
        // not the path of the case before.
        project.Records.Viewer.SetIconFile("");
        project.Records.Viewer.SetSplashFile("");
        try {
            c.icon ? edit.SetIconFile(path) : edit.SetSplashFile(path);
            // Reached when nothing was thrown, so the case must be one that is taken. The handler
            // below checks the opposite and that the message names the file.
            EXPECT_TRUE(c.taken) << c.name;
        } catch (const Error& e) {
            EXPECT_FALSE(c.taken) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
        }
        const ViewerOption v = project.Collect().Viewer;
        EXPECT_EQ(c.icon ? v.IconFile() : v.SplashFile(), c.taken ? path : "") << c.name;
    }
    // A picture from the source tree, as a sample that is a whole file and not a few bytes made up
    // here.
    edit.SetSplashFile(FOLIVO_SOURCE_DIR "/samples/splash.jpg");
    EXPECT_EQ(project.Collect().Viewer.SplashFile(), FOLIVO_SOURCE_DIR "/samples/splash.jpg");
    EXPECT_THROW(edit.SetIconFile(dir / "missing.ico"), IoError);
}

TEST_F(ProjectEditTest, CompressionListShowsItsFirstItemForACodeItDoesNotOffer)
{
    // The list offers the codes 2, 0, 1 and 3, in that order. A code outside it, such as 4 or 255,
    // is shown at position 0.
    const struct {
        uint8_t code;
        int position;
    } cases[] = {{2, 0}, {0, 1}, {1, 2}, {3, 3}, {4, 0}, {7, 0}, {255, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CompressionPosition(c.code), c.position) << int(c.code);
    // The way back: the code offered at a position must lead to that same position.
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(CompressionPosition(CompressionChoices()[size_t(position)]), position);
    // Setting is stricter than showing: code 4 has a position in the list but is refused as a new
    // value.
    EXPECT_THROW(edit.SetCompression(4), Error);
    edit.SetCompression(3);
    EXPECT_EQ(project.Collect().Source.CompressLevel(), 3);
}

TEST_F(ProjectEditTest, TickRulesOfTheTocAndTheWindowGroups)
{
    // Showing the contents needs them enabled. Without that the tick is refused with a warning and
    // stays off.
    EXPECT_EQ(edit.SetShowToc(true).size(), 1u);
    EXPECT_FALSE(project.Collect().Source.ShowToc());
    edit.SetEnableToc(true);
    EXPECT_TRUE(edit.SetShowToc(true).empty());
    EXPECT_TRUE(project.Collect().Source.ShowToc());
    // Disabling clears the show tick as well, so the pair never ends as shown but not enabled.
    edit.SetEnableToc(false);
    EXPECT_FALSE(project.Records.Source.ShowToc());

    edit.ChooseWindowSize(WindowSize::FullScreen);
    EXPECT_TRUE(project.Records.Viewer.FullScreen());
    EXPECT_FALSE(project.Records.Viewer.DefaultSize());
    // Custom is stored as neither of the two flags, so choosing it has to clear both.
    edit.ChooseWindowSize(WindowSize::Custom);
    EXPECT_FALSE(project.Records.Viewer.FullScreen() || project.Records.Viewer.DefaultSize());
    edit.ChooseWindowPosition(WindowPosition::ScreenCenter);
    EXPECT_TRUE(project.Records.Viewer.ScreenCenter());
    EXPECT_FALSE(project.Records.Viewer.DefaultPos());

    EXPECT_THROW(edit.SetStartPage("missing.htm"), Error);
    // Found without regard to case, and stored in lower case and not as typed.
    edit.SetStartPage("NOTES.TXT");
    EXPECT_EQ(project.Collect().Source.StartPage(), "notes.txt");
}

TEST(Misc, LineBreaksAreStoredAsCrLfAndTheCutNeverSplitsOne)
{
    // A lone LF, a CR LF pair and a lone CR each become one CR LF; the pair is not doubled.
    EXPECT_EQ(MiscAsStored("a\nb\r\nc\rd"), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(MiscAsLines("a\r\nb"), "a\nb");
    // 5118 letters, then a line break: its CR would be unit 5119, its LF past the end.
    const std::string stored = MiscAsStored(std::string(5118, 'm') + "\nmore");
    EXPECT_EQ(stored, std::string(5118, 'm'));
    // A character outside the BMP takes two units and is kept whole or not at all.
    const std::string kept = MiscAsStored(std::string(5118, 'm') + "\xF0\x9F\x93\x96");
    EXPECT_EQ(kept, std::string(5118, 'm'));

    ProjectFile project("eBook");
    ProjectEdit edit(project);
    EXPECT_TRUE(edit.SetMisc("two\nlines").empty());
    EXPECT_EQ(project.Collect().About.Misc(), "two\r\nlines");
    // 6000 letters are over the limit of 5119 units, which gives a single warning however much is
    // cut.
    EXPECT_EQ(edit.SetMisc(std::string(6000, 'x')).size(), 1u);
}

} // namespace
} // namespace folivo
