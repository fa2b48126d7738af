/*
 * Pins down what a project file contains and how it is written. NewProjectRecords supplies the
 * defaults, ProjectFileBytes turns records into a container in memory, WriteProjectData adds such
 * a container to a stream that may already hold something, and SaveProjectFile puts it on disk.
 * The tests read the result back through TResFileAccess, calling ReadIndex before they list or
 * fetch entries. Equal records must give equal bytes, since the session finds unsaved changes by
 * comparing bytes.
 */
#include "project/ProjectDocument.h"

#include "TempDir.h"
#include "container/ResFileAccess.h"
#include "io/Error.h"
#include "project/AppInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace folivo {
namespace {

// Keeps the order of the index, so callers check the sequence of the entries as well as their
// presence. The index must have been read before.
std::vector<std::string> EntryNames(const TResFileAccess& access)
{
    std::vector<std::string> names;
    for (const auto& e : access.Index().Entries())
        names.push_back(e.EntryName);
    return names;
}

// SourceTree stays empty here, so this project is written as six entries; a test that wants the
// seventh fills that tree itself.
ProjectRecords SampleProject()
{
    ProjectRecords p = NewProjectRecords();
    p.Source.SetSourceDir("/books/sample");
    p.Source.SetStartPage("index.htm");
    p.Source.SetCompressLevel(2);
    p.About.SetMisc("Line 1\r\nLine 2");
    p.About.SetBuildTime(36526.5);
    p.Menu = MenuOption::FromValue(0x01000101u);
    p.TocTree = {1, 2, 3, 4, 5};
    return p;
}

TEST(ProjectDocument, NewProjectRecords)
{
    const ProjectRecords p = NewProjectRecords();

    EXPECT_EQ(p.Viewer.Width(), 800);
    EXPECT_EQ(p.Viewer.Height(), 600);
    // FullScreen, ScreenCenter off; DefaultSize, DefaultPos, DefaultTitle, DefaultIcon, NoSplash on; and the
    // last byte, NoNetwork: a new book loads nothing from outside unless its author allows it.
    EXPECT_EQ(Bytes(p.Viewer.bytes.begin() + 784, p.Viewer.bytes.end()), (Bytes {0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(p.Viewer.NoNetwork());
    EXPECT_EQ(p.Viewer.Title(), "");
    EXPECT_EQ(p.Viewer.Left(), 0);

    EXPECT_EQ(p.About.Author(), AppInfo.Company);
    EXPECT_EQ(p.About.HomePage(), AppInfo.WebsiteHost);
    EXPECT_EQ(p.About.EMail(), AppInfo.SupportEmail);
    EXPECT_EQ(p.About.CopyRight(), AppInfo.CopyrightLine);
    EXPECT_EQ(p.About.Misc(), "");
    EXPECT_TRUE(std::regex_match(p.About.BookId(),
                                 std::regex(R"(\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\})")));
    // Each new project is a book of its own, so a second call must not repeat the id.
    EXPECT_NE(NewProjectRecords().About.BookId(), p.About.BookId());
    // Build times count in days, so 60.0 / 86400 is one minute, which leaves room for the time
    // that passes between the two clock readings.
    EXPECT_NEAR(p.About.BuildTime(), DateTimeNow(), 60.0 / 86400);

    EXPECT_EQ(p.Menu.Value(), 0u);
    // The whole record is compared, not just the compression level, so any other field that was
    // filled in by default would show.
    SourceInfo defaultCompression;
    defaultCompression.SetCompressLevel(2);
    EXPECT_EQ(p.Source, defaultCompression) << "empty but for \"Default(Recommended)\"";
    EXPECT_EQ(p.GlobalInfo, Global::Current());
    EXPECT_TRUE(p.SourceTree.empty());
    EXPECT_TRUE(p.TocTree.empty());
}

TEST(ProjectDocument, NewProjectWritesSixRawEntriesInOrder)
{
    // Only the contents tree is filled, which makes six entries: the five fixed-size records and
    // TOCTree.
    ProjectRecords p = NewProjectRecords();
    p.TocTree = {9, 8, 7};
    MemoryStream file(ProjectFileBytes(p));

    TResFileAccess access(file);
    ASSERT_NE(access.ReadIndex(), 0u);
    EXPECT_EQ(EntryNames(access), (std::vector<std::string> {"SourceInfo", "TOCTree", "AboutInfo", "MenuOption",
                                                             "ViewerOption", "Global"}));

    // The container starts at offset 0 and every entry is the record's bytes, without extra data.
    EXPECT_EQ(access.Index().Entries()[0].DataOffset, 0u);
    // Must be listed in file order, because the loop below adds up the sizes to get each expected
    // offset.
    const std::pair<std::string_view, ByteView> expected[] = {
        {"SourceInfo", p.Source.View()}, {"TOCTree", ByteView(p.TocTree)},  {"AboutInfo", p.About.View()},
        {"MenuOption", p.Menu.View()},   {"ViewerOption", p.Viewer.View()}, {"Global", p.GlobalInfo.View()},
    };
    // Where the next entry has to start if there are no gaps. TOCTree starts at the size of
    // SourceInfo, and AboutInfo follows 3 bytes later, since the tree here has 3 bytes.
    uint32_t offset = 0;
    for (const auto& [name, bytes] : expected) {
        const TResIdxEntry& e = access.Index().FindEntry(name);
        EXPECT_EQ(e.DataOffset, offset) << name;
        EXPECT_EQ(e.DataSize, bytes.size()) << name;
        EXPECT_EQ(e.ExtraSize, 0u) << name;
        const auto data = access.GetEntryBytes(name);
        ASSERT_TRUE(data) << name;
        EXPECT_TRUE(std::equal(data->begin(), data->end(), bytes.begin(), bytes.end())) << name;
        offset += uint32_t(bytes.size());
    }
}

TEST(ProjectDocument, TreesAreWrittenOnlyWhenNotEmpty)
{
    ProjectRecords p = SampleProject();
    // With both trees filled there are seven entries, and SourceTree takes its place right after
    // SourceInfo, before TOCTree.
    p.SourceTree = {4, 4};
    MemoryStream both(ProjectFileBytes(p));
    TResFileAccess withBoth(both);
    withBoth.ReadIndex();
    EXPECT_EQ(EntryNames(withBoth), (std::vector<std::string> {"SourceInfo", "SourceTree", "TOCTree", "AboutInfo",
                                                               "MenuOption", "ViewerOption", "Global"}));

    // An empty tree gets no entry at all, not one of size zero, so only the five fixed-size
    // records remain.
    p.SourceTree.clear();
    p.TocTree.clear();
    MemoryStream none(ProjectFileBytes(p));
    TResFileAccess withNone(none);
    withNone.ReadIndex();
    EXPECT_EQ(EntryNames(withNone),
              (std::vector<std::string> {"SourceInfo", "AboutInfo", "MenuOption", "ViewerOption", "Global"}));
}

TEST(ProjectDocument, WritingTwiceGivesIdenticalBytes)
{
    const ProjectRecords p = SampleProject();
    // Both calls get the same records, so a difference could only come from the writing itself,
    // for example a time or a new id put in at that point.
    EXPECT_EQ(ProjectFileBytes(p), ProjectFileBytes(p));

    test::TempDir dir;
    const std::string first = dir / "a.ebp";
    const std::string second = dir / "b.ebp";
    SaveProjectFile(first, p);
    SaveProjectFile(second, p);
    const std::string bytes = test::ReadText(first);
    EXPECT_EQ(bytes, test::ReadText(second));
    const Bytes expected = ProjectFileBytes(p);
    EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));

    // Saving over an existing file replaces it whole and leaves nothing else in the folder.
    ProjectRecords shorter = p;
    // The new content is shorter than the old, so writing over the file without cutting it would
    // leave a tail of old bytes behind.
    shorter.TocTree.clear();
    SaveProjectFile(first, shorter);
    const Bytes expectedShorter = ProjectFileBytes(shorter);
    EXPECT_EQ(test::ReadText(first), std::string(expectedShorter.begin(), expectedShorter.end()));
    // Just a.ebp and b.ebp; a temporary file left over from saving would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(ProjectDocument, WritingStartsAFreshContainerAfterWhateverIsThere)
{
    // A reader program in front that happens to end with a container of its own.
    ProjectRecords stub = SampleProject();
    // Differs from the folder in the project written later, so the last check can tell which of
    // the two containers answered.
    stub.Source.SetSourceDir("/stub");
    MemoryStream image(ProjectFileBytes(stub));
    // Taken before anything is added, as this is where the first new entry must begin.
    const size_t stubSize = image.Data().size();

    const ProjectRecords p = SampleProject();
    image.SeekToEnd();
    WriteProjectData(image, p);

    const Bytes stubBytes = ProjectFileBytes(stub);
    EXPECT_TRUE(std::equal(stubBytes.begin(), stubBytes.end(), image.Data().begin())); // left as it was
    TResFileAccess access(image);
    access.ReadIndex();
    // Six and not twelve: the index read from the end covers the new container only. The entry
    // offset checked next counts from the start of the stream, not from the start of that
    // container.
    EXPECT_EQ(access.Index().Count(), 6u);
    EXPECT_EQ(access.Index().FindEntry("SourceInfo").DataOffset, stubSize);
    const auto source = access.GetEntryBytes("SourceInfo");
    ASSERT_TRUE(source);
    EXPECT_EQ(SourceInfo::FromBytes(*source).SourceDir(), "/books/sample");
}

// Saving does not create the missing folder; it raises an IoError whose message must tell the user
// where the file should have gone.
TEST(ProjectDocument, SaveIntoAMissingFolderFailsWithTheFileName)
{
    test::TempDir dir;
    const std::string path = dir / "no-such-folder/p.ebp";
    try {
        SaveProjectFile(path, SampleProject());
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-folder"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace folivo
