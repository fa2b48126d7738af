/*
 * Builds small projects into book files on disk and reads them back to check entry order, stored
 * bytes, progress calls, log lines and failure behaviour. The usual path is that the fixture's
 * Inputs() scans the source folder, a test alters the returned inputs, CompileProject writes to
 * the fixture's output path, and BookEntries with EntryData take the book apart again. Files meant
 * for a book must therefore be on disk before Inputs() runs, unless a test adds them to the
 * include list by hand. Tests that loop reuse one output path and one log, so an iteration starts
 * from what the one before left there.
 */
#include "book/CompileProject.h"

#include "CompileFixture.h"
#include "TestJpeg.h"
#include "book/IconChange.h"
#include "book/JpegToBitmap.h"
#include "codec/ContentCodec.h"
#include "io/Endian.h"
#include "project/BookFile.h"
#include "project/BookPaths.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace folivo {
namespace {

using test::AsBytes;
using test::BookEntries;
using test::EntryData;

using Calls = std::vector<std::pair<std::string, int>>;

// Records every progress call; answers false from call `stopAt` on.
struct Recorder {
    Calls calls;
    // 0 means never stop. With 3, calls 1 and 2 answer true and call 3 answers false, since the
    // call is recorded before the size is compared.
    size_t stopAt = 0;
    ProgressFn Fn()
    {
        // The closure holds a pointer to this Recorder, so the Recorder must stay alive and in
        // place for as long as the compile may report progress.
        return [this](std::string_view text, int step) {
            calls.emplace_back(std::string(text), step);
            return stopAt == 0 || calls.size() < stopAt;
        };
    }
};

// Keeps the index order, so comparing the result with a list checks the order of the entries as
// well as their names.
std::vector<std::string> Names(const std::vector<TResIdxEntry>& entries)
{
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.EntryName);
    return names;
}

// The order is part of the check: these are entries 0 to 6 of a book, and the settings array in
// the first test lists the records in the same order.
const std::vector<std::string> kSettingsEntries = {"SourceInfo", "SourceTree",   "TOCTree", "AboutInfo",
                                                   "MenuOption", "ViewerOption", "Global"};

class CompileProjectTest : public test::CompileFixture {};

// With the fixture's four files the book has 12 entries: settings at 0 to 6, files at 7 to 10 and
// the language file at 11. The index ranges in the loops below rest on this layout.
TEST_F(CompileProjectTest, BuildsStubSettingsFilesAndLanguageInThatOrder)
{
    const CompileInputs in = Inputs();
    ASSERT_EQ(in.IncludeList.size(), 4u);
    Recorder r;
    const CompileOutcome outcome = CompileProject(in, r.Fn());
    ASSERT_EQ(outcome.Result, CompileResult::Done) << outcome.Message;

    // The four fixed stages report step 10 and each file reports step 1, so this project gives 8
    // calls whose steps add up to 44.
    Calls expectedCalls = {{"Compile Begin", 10}, {" Save complete", 10}};
    std::vector<std::string> expectedNames = kSettingsEntries;
    // One text serves as both the progress message and the entry name: the path below the source
    // folder, in lower case and with backslashes. "sub/Page.HTM" becomes "sub\page.htm".
    for (const std::string& path : in.IncludeList) {
        expectedCalls.emplace_back(RelativeBookPath(path, source), 1);
        expectedNames.push_back(RelativeBookPath(path, source));
    }
    expectedCalls.insert(expectedCalls.end(), {{"Write File complete", 10}, {"Finished", 10}});
    expectedNames.push_back("Language");
    EXPECT_EQ(r.calls, expectedCalls);

    const Bytes book = ReadFileBytes(output);
    const Bytes stubBytes = ReadFileBytes(stub);
    ASSERT_GT(book.size(), stubBytes.size());
    EXPECT_TRUE(std::equal(stubBytes.begin(), stubBytes.end(), book.begin())) << "the book starts with the reader";

    const std::vector<TResIdxEntry> entries = BookEntries(output);
    ASSERT_EQ(Names(entries), expectedNames);
    // Offsets count from the start of the whole file, not from the end of the reader. The stub is
    // "MZ" and 3000 more bytes, so the first entry starts at 3002.
    EXPECT_EQ(entries[0].DataOffset, stubBytes.size());

    // The settings entries are the project's records as a book carries
    // them (its paths relative), raw.
    const ProjectRecords p = RecordsForBook(in.Project, output, in.ProjectPath);
    // Gathering has picked a start page although the project named none, so the SourceInfo entry
    // compared below carries a filled field.
    EXPECT_FALSE(p.Source.StartPage().empty());
    const ByteView settings[] = {p.Source.View(), p.SourceTree,    p.TocTree,          p.About.View(),
                                 p.Menu.View(),   p.Viewer.View(), p.GlobalInfo.View()};
    for (size_t i = 0; i < 7; ++i) {
        const Bytes data = EntryData(output, entries[i]);
        // The four-iterator form also compares lengths, so a truncated or padded entry fails
        // instead of matching on a common prefix.
        EXPECT_TRUE(std::equal(data.begin(), data.end(), settings[i].begin(), settings[i].end()))
            << entries[i].EntryName;
        EXPECT_EQ(entries[i].ExtraSize, 0u);
    }

    // Book files: encoded, with the search flag as the tree has it.
    const std::map<std::string, std::pair<std::string, uint8_t>> files = {
        {"index.html", {"<html><title>Home</title></html>", 1}},
        {"sub\\page.htm", {"<title>Page</title>", 0}}, // ".HTM" is not a search extension
        {"pic.bin", {test::BinaryContent(), 0}},
        {"empty.txt", {"", 1}},
    };
    for (size_t i = 7; i < 11; ++i) {
        // Looks the file up by its entry name, so the order of this map does not matter; at()
        // throws on a name that is not expected.
        const auto& [content, search] = files.at(entries[i].EntryName);
        EXPECT_EQ(DecodeEntry(EntryData(output, entries[i]), kDefaultContentKey), AsBytes(content))
            << entries[i].EntryName;
        // The extra data of a book file is two bytes, a zero and then the search flag: {0, 1} for
        // index.html and {0, 0} for pic.bin.
        EXPECT_EQ(entries[i].ExtraData, (Bytes {0, search})) << entries[i].EntryName;
    }
    // The language file is stored raw, so it is compared without DecodeEntry, unlike the book
    // files before it.
    EXPECT_EQ(EntryData(output, entries.back()), ReadFileBytes(language));
    EXPECT_EQ(entries.back().ExtraSize, 0u);

    struct stat st {};
    ASSERT_EQ(::stat(output.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IXUSR, 0u) << "a book is a program";
    // The earlier book had the same name, so a single "book" here means it was replaced and no
    // temporary file stayed beside it.
    EXPECT_EQ(OutputFolderNames(), std::set<std::string> {"book"});
}

TEST_F(CompileProjectTest, WritesTheTraceLogLinesOfEveryStage)
{
    CompileInputs in = Inputs();
    // This write serves to get the path; the JPEG bytes replace the empty content two lines down.
    const std::string splash = dir.Write("splash.jpg", "");
    const Bytes jpeg = test::TopWhiteBottomBlackJpeg();
    ReplaceFileContents(splash, jpeg);
    in.Viewer.SetSplashFile(splash);
    // The splash stage is skipped while NoSplash is set, and its three log lines would then be
    // absent.
    in.Viewer.SetNoSplash(false);
    ASSERT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done);

    // The list is compared whole, so an added, missing or reordered line fails. The FlashImage
    // size is that of the JPEG file as read, not of the bitmap made from it. The time stamps are
    // already cut off by LogLines.
    const std::vector<std::string> expected = {
        "Compile Begin",
        "Compile :Load Dll",
        "Compile :Save complete",
        "Compile :Make Obj complete",
        "Compile :Write File complete",
        "Compile :FlashImage load begin",
        "Compile :FlashImage " + splash,
        "Compile :FlashImage size" + std::to_string(jpeg.size()),
        "Compile :Language load begin",
        "Compile :Language file " + language,
        "Compile :Language file " + std::to_string(ReadFileBytes(language).size()),
        "Compile : AsyDone flush index",
        "Compile : Saved",
        "Compile : Cleaned",
    };
    EXPECT_EQ(LogLines(), expected);
}

TEST_F(CompileProjectTest, SplashIsConvertedFromJpegByExtensionInAnyCase)
{
    const Bytes jpeg = test::TopWhiteBottomBlackJpeg();
    // This is no valid bitmap, so the .bmp case can pass only if the content is stored without
    // being parsed or converted.
    const Bytes bmp = AsBytes("BM not decoded, stored as it is");
    const struct {
        const char* name;
        std::string file;
        Bytes content;
        bool noSplash;
        Bytes stored; // empty: no "Splash" entry
    } cases[] = {
        {"upper-case .JPG", "Splash.JPG", jpeg, false, JpegToBitmap(jpeg)},
        {".jpeg", "s.jpeg", jpeg, false, JpegToBitmap(jpeg)},
        {".bmp byte for byte", "s.bmp", bmp, false, bmp},
        {"switched off", "s.bmp", bmp, true, {}},
        {"no file named", "", {}, false, {}},
    };
    for (const auto& c : cases) {
        CompileInputs in = Inputs();
        // The case without a file leaves the splash path as a new project has it, with NoSplash
        // off, so only the missing name can suppress the entry.
        if (!c.file.empty()) {
            const std::string path = dir / c.file;
            ReplaceFileContents(path, c.content);
            in.Viewer.SetSplashFile(path);
        }
        in.Viewer.SetNoSplash(c.noSplash);
        ASSERT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done) << c.name;

        const std::vector<TResIdxEntry> entries = BookEntries(output);
        const auto splash =
            std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.EntryName == "Splash"; });
        if (c.stored.empty()) {
            EXPECT_EQ(splash, entries.end()) << c.name;
            continue;
        }
        // Must be an ASSERT: the lines below dereference the iterator, which is not allowed at
        // end().
        ASSERT_NE(splash, entries.end()) << c.name;
        EXPECT_EQ(splash + 1, entries.end() - 1) << c.name << ": Splash comes right before Language";
        EXPECT_EQ(splash->ExtraSize, 0u);
        // The splash goes through the same encoding as a book file although it has no extra data,
        // so a zero ExtraSize does not mean that an entry is raw.
        EXPECT_EQ(DecodeEntry(EntryData(output, *splash), kDefaultContentKey), c.stored) << c.name;
    }
}

TEST_F(CompileProjectTest, StopAtAnyStageLeavesTheEarlierBookAndNoTemporaryFile)
{
    // Four fixed progress calls and one for each included file, 8 with the fixture's four files. A
    // new stage that reports progress must be counted here, or the last stop point goes untested.
    const size_t stages = 4 + Inputs().IncludeList.size();
    // Starts at 1 because 0 tells the Recorder never to stop. The last round refuses the
    // "Finished" call itself, so the earlier book may be replaced only after that call has been
    // answered.
    for (size_t stopAt = 1; stopAt <= stages; ++stopAt) {
        Recorder r;
        r.stopAt = stopAt;
        const CompileOutcome outcome = CompileProject(Inputs(), r.Fn());
        EXPECT_EQ(outcome.Result, CompileResult::Stopped) << "stop at call " << stopAt;
        EXPECT_EQ(test::ReadText(output), "OLD BOOK") << "stop at call " << stopAt;
        EXPECT_EQ(OutputFolderNames(), std::set<std::string> {"book"}) << "stop at call " << stopAt;
        // The cleanup line ends the log of a stopped compile too, as it does after success and
        // failure.
        EXPECT_EQ(LogLines().back(), "Compile : Cleaned");
    }
    const std::vector<std::string> lines = LogLines();
    // A stop counts as neither outcome in the log: there is no "Saved" line and no "Save Error"
    // line.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Compile : Saved"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Save Error"), 0);
}

TEST_F(CompileProjectTest, ErrorsNameTheFileAndLeaveNoOutput)
{
    const std::string notJpeg = dir.Write("fake.jpg", "this is text, not a picture");
    // The path that MakeSocket gives back in the last case, spelled out here because the expected
    // text is needed before the socket exists.
    const std::string socket = dir / "src/locked.html";
    const struct {
        const char* name;
        // Alters inputs freshly gathered for its own case, so changed fields do not carry over to
        // the next one. Files put on disk do, which is why the order of the cases matters.
        std::function<void(CompileInputs&)> change;
        // A part of the message that must appear. It names the file or setting at fault, so a
        // failure for some other reason does not pass.
        std::string says;
    } cases[] = {
        {"missing reader program", [&](CompileInputs& in) { in.StubPath = dir / "nope.dll"; }, "nope.dll"},
        {"missing language file", [&](CompileInputs& in) { in.LanguagePath = dir / "nope.ini"; }, "nope.ini"},
        {"no language chosen", [&](CompileInputs& in) { in.LanguagePath.clear(); }, "language"},
        {"splash not a JPEG",
         [&](CompileInputs& in) {
             in.Viewer.SetSplashFile(notJpeg);
             // Without this the splash file would not be read and the compile would succeed.
             in.Viewer.SetNoSplash(false);
         },
         notJpeg},
        {"missing splash",
         [&](CompileInputs& in) {
             in.Viewer.SetSplashFile(dir / "gone.bmp");
             in.Viewer.SetNoSplash(false);
         },
         "gone.bmp"},
        {"source folder vanished", [&](CompileInputs& in) { in.Source.SetSourceDir(dir / "gone/"); }, dir / "gone/"},
        {"output folder missing", [&](CompileInputs& in) { in.Source.SetOutputFile(dir / "nowhere/book"); },
         dir / "nowhere/book"},
        {"no output file", [&](CompileInputs& in) { in.Source.SetOutputFile(""); }, "no file name"},
        {"included file gone", [&](CompileInputs& in) { in.IncludeList.push_back(source + "gone.png"); },
         "The included file \"" + source + "gone.png\" is missing"},
        {"link to nothing",
         [&](CompileInputs& in) {
             std::filesystem::create_directories(dir / "links");
             // The link can be made although its target does not exist. The message has to name
             // both ends, since the link itself is there to be seen in its folder.
             std::filesystem::create_symlink(dir / "nowhere.css", dir / "links/style.css");
             in.IncludeList.push_back(dir / "links/style.css");
         },
         "\"" + dir / "links/style.css" + "\" is a symbolic link to \"" + dir / "nowhere.css" + "\""},
        {"start page gone",
         [&](CompileInputs& in) {
             // The same missing file is both start page and included file, and the message must
             // call it the start page. The record holds the book path with a backslash, the
             // include list the path on disk.
             in.Source.SetStartPage("sub\\gone.htm");
             in.IncludeList.push_back(source + "sub/gone.htm");
         },
         "The start page \"" + source + "sub/gone.htm\" is missing"},
        // Last: the source folder holds it from here on.
        {"unreadable book file", [&](CompileInputs& in) { in.IncludeList.push_back(MakeSocket("src/locked.html")); },
         socket},
    };
    for (const auto& c : cases) {
        CompileInputs in = Inputs();
        c.change(in);
        const CompileOutcome outcome = CompileProject(in, nullptr);
        EXPECT_EQ(outcome.Result, CompileResult::Failed) << c.name;
        EXPECT_NE(outcome.Message.find(c.says), std::string::npos) << c.name << ": " << outcome.Message;
        EXPECT_EQ(test::ReadText(output), "OLD BOOK") << c.name;
        EXPECT_EQ(OutputFolderNames(), std::set<std::string> {"book"}) << c.name;
        // A missing output folder is an error and is not created on the way.
        EXPECT_FALSE(std::filesystem::exists(dir / "nowhere")) << c.name;
        const std::vector<std::string> lines = LogLines();
        // Guards the index below: with fewer than two lines, size() - 2 would wrap round to a huge
        // value.
        ASSERT_GE(lines.size(), 2u);
        // A failure logs "Save Error" before the cleanup line, which sets it apart from a stop.
        EXPECT_EQ(lines[lines.size() - 2], "Save Error") << c.name;
        EXPECT_EQ(lines.back(), "Compile : Cleaned") << c.name;
    }
}

// The check for a source folder comes before the first progress call and before the "Compile
// Begin" line, yet the cleanup line is still written.
TEST_F(CompileProjectTest, WithoutSourceFolderNothingHappens)
{
    CompileInputs in = Inputs();
    in.Source.SetSourceDir("");
    Recorder r;
    EXPECT_EQ(CompileProject(in, r.Fn()).Result, CompileResult::NoSourceFolder);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(LogLines(), std::vector<std::string> {"Compile : Cleaned"});
    EXPECT_EQ(test::ReadText(output), "OLD BOOK");
}

TEST_F(CompileProjectTest, CompilingAgainReplacesTheBookWhole)
{
    ASSERT_EQ(CompileProject(Inputs(), nullptr).Result, CompileResult::Done);
    const uint64_t firstSize = std::filesystem::file_size(output);

    CompileInputs none = Inputs();
    // Both lists are emptied so that no file is left to store; the settings and the language file
    // still make a complete book of 8 entries.
    none.IncludeList.clear();
    none.SearchList.clear();
    Recorder r;
    ASSERT_EQ(CompileProject(none, r.Fn()).Result, CompileResult::Done);
    EXPECT_EQ(r.calls.size(), 4u) << "no file, no file progress";

    std::vector<std::string> expected = kSettingsEntries;
    expected.push_back("Language");
    EXPECT_EQ(Names(BookEntries(output)), expected);
    // The second book holds less, so it must be the shorter file. Bytes of the first one left at
    // the end would show here.
    EXPECT_LT(std::filesystem::file_size(output), firstSize);
    EXPECT_EQ(OutputFolderNames(), std::set<std::string> {"book"});
}

// The level chosen on the page is the one every file is stored at: each
// entry is exactly what encoding at that level gives, and the levels differ.
TEST_F(CompileProjectTest, FilesAreStoredAtTheChosenCompressionLevel)
{
    // Written before Inputs() scans the folder, so it is included like any other file. One letter
    // repeated 20000 times makes compression plain to see: 20003 bytes in all.
    const std::string text = dir.Write("src/long.txt", std::string(20000, 'a') + "end");
    std::map<int, Bytes> stored;
    for (const int level : {0, 1, 2, 3}) {
        CompileInputs in = Inputs();
        in.Source.SetCompressLevel(uint8_t(level));
        ASSERT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done) << level;
        for (const TResIdxEntry& e : BookEntries(output)) {
            if (e.EntryName == "long.txt") {
                stored[level] = EntryData(output, e);
                // Encodes the same text again and expects identical bytes, so the encoding must
                // give the same result each time for the same content, level and key.
                EXPECT_EQ(stored[level], EncodeEntry(ReadFileBytes(text), level, kDefaultContentKey)) << level;
            }
        }
    }
    // Shows that "long.txt" was found in all four books; had a name not matched, the check inside
    // the loop would have been skipped silently.
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_GT(stored[0].size(), 20000u) << "level 0 stores the bytes as they are";
    EXPECT_LT(stored[3].size(), 1000u);
    // Levels 0 and 1 must each differ from 2. Level 3 is held only to the size limit above.
    EXPECT_NE(stored[0], stored[2]);
    EXPECT_NE(stored[1], stored[2]);
}

TEST_F(CompileProjectTest, AuthorsIconReplacesTheReadersPictureOnlyWhenChosen)
{
    // A reader with one 32 x 32 picture at offset 100, and an .ico whose
    // picture follows its 22-byte header.
    Bytes reader(100, 'M');
    Bytes picture(IconMarker.begin(), IconMarker.end());
    // Fills the picture up to its full size after the marker, so the reader is 100 bytes, the
    // picture and 50 bytes of tail. Distinct letters show whether a write strays over either edge.
    picture.resize(TIconChange::PictureSize, 'r');
    reader.insert(reader.end(), picture.begin(), picture.end());
    reader.resize(reader.size() + 50, 'T');
    ReplaceFileContents(stub, reader);
    // The six-byte .ico header: reserved 0, type 1 for an icon, one picture. The resize adds its
    // 16-byte directory entry as zeros, which makes 22.
    Bytes ico = {0, 0, 1, 0, 1, 0};
    ico.resize(22, 0);
    ico.insert(ico.end(), IconMarker.begin(), IconMarker.end());
    // Counts on from 12, where the marker is taken to end, so that the picture comes to
    // PictureSize bytes. The running values differ from the reader's 'r' filling.
    for (size_t i = 12; i < TIconChange::PictureSize; ++i)
        ico.push_back(uint8_t(i));
    // One plane, 256 colours, uncompressed: a picture the reader can show.
    std::fill(ico.begin() + 22 + 12, ico.begin() + 22 + 40, uint8_t(0));
    // Offsets 12 and 14 of the bitmap header hold the planes and the bits per pixel. The fill
    // above clears the header up to byte 40, compression field included, so it has to run before
    // these two writes.
    le::PutU16(&ico[22 + 12], 1);
    le::PutU16(&ico[22 + 14], 8);
    const std::string icoPath = dir / "book.ico";
    ReplaceFileContents(icoPath, ico);

    // Both rounds name the same icon file, so the DefaultIcon flag alone decides whether it is
    // used.
    for (const bool useDefault : {true, false}) {
        CompileInputs in = Inputs();
        in.Viewer.SetIconFile(icoPath);
        in.Viewer.SetDefaultIcon(useDefault);
        const CompileOutcome outcome = CompileProject(in, nullptr);
        ASSERT_EQ(outcome.Result, CompileResult::Done);
        EXPECT_TRUE(outcome.Notes.empty());
        const Bytes book = ReadFileBytes(output);
        // As many bytes as the reader has: the new picture is laid over the old one and moves
        // nothing behind it.
        const Bytes front(book.begin(), book.begin() + long(reader.size()));
        if (useDefault) {
            EXPECT_EQ(front, reader);
        } else {
            Bytes expected = reader;
            // The picture without its 22-byte file header lands on offset 100; the bytes before
            // and after it must equal the reader's.
            std::copy(ico.begin() + 22, ico.end(), expected.begin() + 100);
            EXPECT_EQ(front, expected);
        }
    }
}

TEST_F(CompileProjectTest, AnIconTheBookCannotShowIsAWarningAndTheBookIsBuilt)
{
    Bytes reader(100, 'M');
    reader.insert(reader.end(), IconMarker.begin(), IconMarker.end());
    reader.resize(100 + TIconChange::PictureSize + 50, 'r');
    ReplaceFileContents(stub, reader);
    // A true-colour picture: too deep for the span.
    Bytes deep = {0, 0, 1, 0, 1, 0};
    deep.resize(22, 0);
    deep.insert(deep.end(), IconMarker.begin(), IconMarker.end());
    // A 40-byte header, 32 x 32 pixels of 4 bytes and a mask of one bit per pixel: 22 + 40 + 4096
    // + 128 = 4286 bytes.
    deep.resize(22 + 40 + 32 * 32 * 4 + 128, 0);
    le::PutU16(&deep[22 + 12], 1);
    le::PutU16(&deep[22 + 14], 32);
    const std::string deepPath = dir / "deep.ico";
    ReplaceFileContents(deepPath, deep);

    // Two causes with one outcome: a picture that is too deep, and a file that was never written.
    for (const std::string& icon : {deepPath, dir / "gone.ico"}) {
        CompileInputs in = Inputs();
        in.Viewer.SetIconFile(icon);
        in.Viewer.SetDefaultIcon(false);
        const CompileOutcome outcome = CompileProject(in, nullptr);
        ASSERT_EQ(outcome.Result, CompileResult::Done) << outcome.Message;
        // Exactly one note for each build. It names the icon file and says that the reader's own
        // icon is used, while the result stays Done.
        ASSERT_EQ(outcome.Notes.size(), 1u) << icon;
        EXPECT_NE(outcome.Notes[0].find(icon), std::string::npos) << outcome.Notes[0];
        EXPECT_NE(outcome.Notes[0].find("reader's own icon"), std::string::npos) << outcome.Notes[0];
        const Bytes book = ReadFileBytes(output);
        EXPECT_TRUE(std::equal(reader.begin(), reader.end(), book.begin())) << "the reader's icon stays";
    }
}

TEST_F(CompileProjectTest, GatheringMarksADefaultStartPageOnlyWhenNoneIsSet)
{
    SourceTree files;
    files.SetSourceFolder(source, "eBook");
    ASSERT_EQ(files.GetStartPage(source), "");
    ProjectRecords records = NewProjectRecords();
    records.Source.SetSourceDir(source);

    ProjectRecords chosen = records;
    chosen.Source.SetStartPage("sub\\page.htm");
    // This call has to come first. Gathering may mark a start page in the tree it is given, and
    // after the second call below the tree would no longer be without one.
    const CompileInputs kept = GatherCompileInputs(chosen, files);
    EXPECT_EQ(kept.Project.Source.StartPage(), "sub\\page.htm");
    EXPECT_EQ(files.GetStartPage(source), "") << "a chosen start page leaves the tree alone";

    const CompileInputs in = GatherCompileInputs(records, files);
    EXPECT_FALSE(in.Project.Source.StartPage().empty());
    EXPECT_EQ(in.Project.Source.StartPage(), files.GetStartPage(source));
    // The start page is held twice, in the inputs' own Source and in the project records, and
    // gathering must keep the two alike.
    EXPECT_EQ(in.Source.StartPage(), in.Project.Source.StartPage());
    EXPECT_EQ(in.Project.SourceTree, files.Serialize()) << "the tree entry carries the start page";
    EXPECT_EQ(in.IncludeList, files.GetIncludeList());
    EXPECT_EQ(in.SearchList, files.GetSearchList());
    // Gathering points to the reader beside the program; the fixture and the tests that compile
    // put their own stub in its place.
    EXPECT_EQ(in.StubPath, ProgramDir() + "interface.dll");
}

TEST_F(CompileProjectTest, TheBookBuiltIntoTheSourceFolderNeverGoesIntoTheNextOne)
{
    ProjectFile project("eBook");
    project.ChooseSourceFolder(source);
    const std::string book = project.Records.Source.OutputFile();
    // The premise of this test: by default the book is written into the very folder whose files it
    // collects, so the next scan finds it there.
    ASSERT_EQ(book, source + "eBook");
    // Gathers afresh on each call, so a rescan of the folder shows in the next book.
    const auto compile = [&] {
        CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
        in.StubPath = stub;
        in.LanguagePath = language;
        return CompileProject(in, nullptr);
    };
    ASSERT_EQ(compile().Result, CompileResult::Done);

    // The two ways to rescan the folder, each of which now meets the book built just before.
    for (const auto& again : {std::function<void()>([&] { project.Refresh(); }),
                              std::function<void()>([&] { project.ChooseSourceFolder(source); })}) {
        again();
        const auto included = project.Files.GetIncludeList();
        EXPECT_EQ(std::count(included.begin(), included.end(), book), 0) << "listed, not ticked";
        const CompileOutcome outcome = compile();
        ASSERT_EQ(outcome.Result, CompileResult::Done) << outcome.Message;
        EXPECT_TRUE(outcome.Notes.empty());
        const auto names = Names(BookEntries(book));
        // Book paths are in lower case, so the file "eBook" would appear as the entry "ebook".
        EXPECT_EQ(std::count(names.begin(), names.end(), "ebook"), 0);
    }

    // A tree saved before the book was unticked by default still includes it.
    for (size_t i = 0; i < project.Files.Nodes().Count(); ++i) {
        TreeNode* node = project.Files.Nodes().NodeAt(i);
        if (node->Value(SourceColumn::RealPath).Text() == book)
            project.Files.Nodes().SetValue(node, SourceColumn::Include, true);
    }
    CompileInputs in = GatherCompileInputs(project.Collect(), project.Files);
    in.StubPath = stub;
    in.LanguagePath = language;
    // Makes sure the book really is among the inputs. The compile itself has to leave it out then,
    // and does so with a note instead of an error.
    ASSERT_EQ(std::count(in.IncludeList.begin(), in.IncludeList.end(), book), 1);
    const CompileOutcome outcome = CompileProject(in, nullptr);
    ASSERT_EQ(outcome.Result, CompileResult::Done) << outcome.Message;
    EXPECT_EQ(outcome.Notes,
              std::vector<std::string> {"The book file \"" + book + "\" itself is left out of the book"});
    const auto names = Names(BookEntries(book));
    EXPECT_EQ(std::count(names.begin(), names.end(), "ebook"), 0);
    const auto lines = LogLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Compile :Leave out the book file " + book), lines.end());

    // The book named through a link to the folder is the same file, whatever
    // its bytes (here no book at all, so only its identity on disk tells).
    ReplaceFileContents(book, AsBytes("not a book yet"));
    std::filesystem::create_symlink(source, dir / "linked");
    // The output path now differs as text from the path in the include list, so comparing strings
    // would not find the match.
    in.Source.SetOutputFile(dir / "linked/eBook");
    const CompileOutcome linked = CompileProject(in, nullptr);
    ASSERT_EQ(linked.Result, CompileResult::Done) << linked.Message;
    // The note gives the path from the include list, not the linked one chosen as output.
    EXPECT_EQ(linked.Notes, std::vector<std::string> {"The book file \"" + book + "\" itself is left out of the book"});
    EXPECT_TRUE(IsCompiledBook(book)) << "written through the link";
}

TEST_F(CompileProjectTest, TwoFilesForOneBookPathFailByName)
{
    // On Linux a backslash is an ordinary character in a file name, so this file lies directly in
    // src. Its book path "sub\page.htm" is also what "sub/Page.HTM" turns into.
    const std::string clash = dir.Write("src/sub\\page.htm", "a backslash in the name");
    CompileInputs in = Inputs();
    // The fixture's four files and the new one: the scan takes both, and the clash comes to light
    // only in the compile.
    ASSERT_EQ(in.IncludeList.size(), 5u);
    const CompileOutcome outcome = CompileProject(in, nullptr);
    ASSERT_EQ(outcome.Result, CompileResult::Failed);
    // The message names both files on disk and the book path they share, so that the user can tell
    // which one to untick.
    EXPECT_NE(outcome.Message.find("\"" + source + "sub/Page.HTM\""), std::string::npos) << outcome.Message;
    EXPECT_NE(outcome.Message.find("\"" + clash + "\""), std::string::npos) << outcome.Message;
    EXPECT_NE(outcome.Message.find("\"sub\\page.htm\""), std::string::npos) << outcome.Message;
    EXPECT_EQ(test::ReadText(output), "OLD BOOK");

    in.IncludeList.erase(std::find(in.IncludeList.begin(), in.IncludeList.end(), clash));
    EXPECT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done) << "unticking one of them is enough";
}

} // namespace
} // namespace folivo
