/*
 * Checks that project records survive the trip through a resource container. ProjectFileBytes or
 * WriteProjectData lays them out as named entries, and TeBookSet2 reads them back with
 * LoadFromStream or LoadFromFile. Fixed-size records land in the set's fields, while the two trees
 * and the language text land in streams of their own. ContainerFound, MissingRecords and
 * MisSizedRecords tell how a load went, so the tests look at them beside the data. Layouts that
 * the project writer would not yield are put together entry by entry with ContainerBuilder.
 */
#include "project/EBookSet.h"

#include "TempDir.h"
#include "container/ResFileAccess.h"
#include "project/ProjectDocument.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

// The trees differ in length and content, three bytes against four, so a load that swaps them
// fails. NewProjectRecords makes a new BookId on each call, so two samples are not equal: a test
// that compares whole sets must keep the very records it wrote.
ProjectRecords SampleProject()
{
    ProjectRecords p = NewProjectRecords();
    p.Source.SetSourceDir("/books/sample");
    p.Source.SetStartPage("index.htm");
    p.Viewer.SetTitle("A Book");
    p.About.SetMisc("Other\r\nInformation");
    p.Menu = MenuOption::FromValue(0x01000101u);
    p.TocTree = {1, 2, 3};
    p.SourceTree = {7, 7, 7, 7};
    return p;
}

// A container written entry by entry, for files our writer would never produce.
class ContainerBuilder {
public:
    // Returns the builder itself so that calls can be chained; the entries are added in call
    // order.
    ContainerBuilder& Add(std::string_view name, ByteView data)
    {
        access_.AddEntry(data, name);
        return *this;
    }
    // The index has to be written before the stream is handed over, because a reader finds the
    // entries through it. The stream is moved out, so a builder is good for one Finish only.
    MemoryStream Finish()
    {
        access_.FlushIndex();
        return std::move(stream_);
    }

private:
    MemoryStream stream_;
    // Declared after stream_ because it is built from it, and members are built in the order of
    // their declaration.
    TResFileAccess access_ {stream_};
};

// Covers the five fixed-size records only. The trees and the Language stream are left to the
// callers, since a container may lack them without being incomplete.
void ExpectRecordsOf(const TeBookSet2& set, const ProjectRecords& p)
{
    EXPECT_EQ(set.Source, p.Source);
    EXPECT_EQ(set.About, p.About);
    EXPECT_EQ(set.Menu, p.Menu);
    EXPECT_EQ(set.Viewer, p.Viewer);
    EXPECT_EQ(set.GlobalInfo, p.GlobalInfo);
}

TEST(EBookSet, StartsEmpty)
{
    const TeBookSet2 set;
    EXPECT_EQ(set.About, AboutInfo {});
    EXPECT_EQ(set.Menu.Value(), 0u);
    EXPECT_EQ(set.TocTree.Size(), 0u);
    EXPECT_EQ(set.SourceTree.Size(), 0u);
    EXPECT_EQ(set.Language.Size(), 0u);
    EXPECT_FALSE(set.ContainerFound);
}

TEST(EBookSet, ReadsBackWhatWasWritten)
{
    const ProjectRecords p = SampleProject();
    MemoryStream file(ProjectFileBytes(p));
    TeBookSet2 set;
    set.LoadFromStream(file);

    EXPECT_TRUE(set.ContainerFound);
    EXPECT_TRUE(set.MissingRecords.empty());
    EXPECT_TRUE(set.MisSizedRecords.empty());
    ExpectRecordsOf(set, p);
    EXPECT_EQ(set.TocTree.Data(), p.TocTree);
    EXPECT_EQ(set.SourceTree.Data(), p.SourceTree);
    // Both streams stand at their start after a load, so a consumer can read them without seeking
    // first.
    EXPECT_EQ(set.TocTree.Position(), 0u);
    EXPECT_EQ(set.SourceTree.Position(), 0u);
    EXPECT_EQ(set.Language.Size(), 0u);
}

TEST(EBookSet, ABookFillsTheLanguageStream)
{
    const ProjectRecords p = SampleProject();
    const Bytes language {'[', 'L', ']', '\r', '\n'};

    // A reader program, the project's entries, book files, then the language file.
    MemoryStream image(Bytes(5000, 0x90));
    // The 5000 filler bytes must stay in front, as the reader program does in a finished book, so
    // writing goes on from the end.
    image.SeekToEnd();
    WriteProjectData(image, p);
    TResFileAccess access(image);
    // The index is taken off before another entry is added, and FlushIndex writes it again. The
    // load below must still find the project's entries beside the new one.
    access.StripIndex();
    // The last argument is the entry's extra data, which the project's own entries do not have.
    access.AddEntry(ByteView(Bytes {1, 2, 3}), "index.htm", Bytes {0, 1});
    access.FlushIndex();
    MemoryStream languageFile(language);
    // Nothing is stripped or flushed around this call: AppendStream alone must leave a container
    // whose index names the new entry.
    access.AppendStream(languageFile, "Language");

    TeBookSet2 set;
    set.LoadFromStream(image);
    ExpectRecordsOf(set, p);
    EXPECT_EQ(set.Language.Data(), language);
    EXPECT_EQ(set.TocTree.Data(), p.TocTree);
}

TEST(EBookSet, ALaterLoadReplacesEverythingOfAnEarlierOne)
{
    TeBookSet2 set;
    MemoryStream book(ProjectFileBytes(SampleProject()));
    MemoryStream language(Bytes {'L'});
    TResFileAccess bookAccess(book);
    bookAccess.AppendStream(language, "Language");
    set.LoadFromStream(book);
    // Asserted because the zero sizes checked after the second load would prove nothing if the
    // first load had left the streams empty.
    ASSERT_EQ(set.TocTree.Size(), 3u);
    ASSERT_EQ(set.Language.Size(), 1u);

    ProjectRecords plain = NewProjectRecords(); // no trees at all
    MemoryStream file(ProjectFileBytes(plain));
    set.LoadFromStream(file);
    ExpectRecordsOf(set, plain);
    EXPECT_EQ(set.TocTree.Size(), 0u);
    EXPECT_EQ(set.SourceTree.Size(), 0u);
    EXPECT_EQ(set.Language.Size(), 0u);
}

TEST(EBookSet, NamesAreFoundInAnyCaseAndUnknownEntriesIgnored)
{
    const ProjectRecords p = SampleProject();
    MemoryStream file(ProjectFileBytes(p));
    TResFileAccess access(file);
    access.ReadIndex();
    const auto found = access.GetEntryBytes("sourceinfo");
    ASSERT_TRUE(found);
    EXPECT_EQ(SourceInfo::FromBytes(*found), p.Source);

    // The names differ in case from those the writer uses, such as sourceINFO and TocTree for
    // TOCTree, and two entries are no project records at all. SourceTree is left out, yet
    // MissingRecords stays empty below: an absent tree is normal.
    MemoryStream extra = ContainerBuilder()
                             .Add("Unknown", ByteView(Bytes(100, 0xAB)))
                             .Add("sourceINFO", p.Source.View())
                             .Add("TocTree", ByteView(p.TocTree))
                             .Add("AboutInfo", p.About.View())
                             .Add("Bookmarks", ByteView(Bytes {1}))
                             .Add("MenuOption", p.Menu.View())
                             .Add("ViewerOption", p.Viewer.View())
                             .Add("Global", p.GlobalInfo.View())
                             .Finish();
    TeBookSet2 set;
    set.LoadFromStream(extra);
    ExpectRecordsOf(set, p);
    EXPECT_EQ(set.TocTree.Data(), p.TocTree);
    EXPECT_TRUE(set.MissingRecords.empty());
    EXPECT_TRUE(set.MisSizedRecords.empty());
}

TEST(EBookSet, ShortAndLongRecordEntriesStayInsideTheirRecords)
{
    const ProjectRecords p = SampleProject();
    // The true record comes first and 0xCC fills the rest up to 20000 bytes, so a cut at the
    // record's size gives back exactly p.About.
    Bytes longAbout(p.About.bytes.begin(), p.About.bytes.end());
    longAbout.resize(20000, 0xCC);
    // A title is stored as a length byte followed by its characters, here 5 and "Title". These six
    // bytes are all the entry has; the rest of the record must come out as zeros.
    const Bytes shortViewer {5, 'T', 'i', 't', 'l', 'e'};
    MemoryStream file = ContainerBuilder()
                            .Add("SourceInfo", p.Source.View())
                            .Add("AboutInfo", ByteView(longAbout))
                            .Add("MenuOption", ByteView(Bytes {1, 1}))
                            .Add("ViewerOption", ByteView(shortViewer))
                            .Add("Global", p.GlobalInfo.View())
                            .Finish();
    TeBookSet2 set;
    set.LoadFromStream(file);

    EXPECT_TRUE(set.ContainerFound);
    EXPECT_EQ(set.MisSizedRecords, (std::vector<std::string> {"AboutInfo", "MenuOption", "ViewerOption"}));
    EXPECT_TRUE(set.MissingRecords.empty());
    EXPECT_EQ(set.About, p.About); // the long entry cut at the record's end
    // Two bytes were given for a record of four, so the last two are filled with zeros.
    EXPECT_EQ(Bytes(set.Menu.bytes.begin(), set.Menu.bytes.end()), (Bytes {1, 1, 0, 0}));
    EXPECT_EQ(set.Viewer.Title(), "Title");
    EXPECT_EQ(set.Viewer.Width(), 0); // zero-extended
    EXPECT_EQ(set.Source, p.Source);
}

TEST(EBookSet, MissingRecordsAreReportedAndLeftZero)
{
    // The set is first filled from a complete project, so that anything the second load failed to
    // reset would show up in the checks on About and Viewer.
    TeBookSet2 set;
    MemoryStream full(ProjectFileBytes(SampleProject()));
    set.LoadFromStream(full);

    const ProjectRecords p = SampleProject();
    MemoryStream partial =
        ContainerBuilder().Add("SourceInfo", p.Source.View()).Add("Global", p.GlobalInfo.View()).Finish();
    set.LoadFromStream(partial);
    EXPECT_TRUE(set.ContainerFound);
    EXPECT_EQ(set.MissingRecords, (std::vector<std::string> {"AboutInfo", "MenuOption", "ViewerOption"}));
    EXPECT_EQ(set.Source, p.Source);
    EXPECT_EQ(set.About, AboutInfo {}); // nothing of the earlier project survives
    EXPECT_EQ(set.Viewer, ViewerOption {});
}

TEST(EBookSet, BytesWithoutAContainerAreNotAProject)
{
    // In turn: nothing at all, fewer bytes than one 32-bit number, a large block without an index,
    // and four 0xFF bytes, which as a 32-bit number are the largest unsigned value or -1.
    const Bytes inputs[] = {{}, {1, 2, 3}, Bytes(4096, 0x5A), {0xFF, 0xFF, 0xFF, 0xFF}};
    for (const auto& input : inputs) {
        MemoryStream stream(input);
        TeBookSet2 set;
        set.LoadFromStream(stream);
        EXPECT_FALSE(set.ContainerFound) << input.size();
        // Five, because the trees and the Language entry are optional and not reported.
        EXPECT_EQ(set.MissingRecords.size(), 5u) << input.size();
        EXPECT_EQ(set.Source, SourceInfo {});
    }
}

TEST(EBookSet, LoadFromFile)
{
    test::TempDir dir;
    const ProjectRecords p = SampleProject();
    const std::string path = dir / "Project.ebp";
    SaveProjectFile(path, p);

    TeBookSet2 set;
    set.LoadFromFile(path);
    ExpectRecordsOf(set, p);
    EXPECT_EQ(set.SourceTree.Data(), p.SourceTree);

    // A name that does not exist changes nothing and raises nothing; nor does a folder.
    set.LoadFromFile(dir / "missing.ebp");
    set.LoadFromFile(dir.Path());
    // A record missing from a container is reset to zero, but a path that cannot be loaded leaves
    // the whole set from the earlier load in place, its flags included.
    ExpectRecordsOf(set, p);
    EXPECT_TRUE(set.ContainerFound);
    EXPECT_EQ(set.TocTree.Data(), p.TocTree);
}

} // namespace
} // namespace folivo
