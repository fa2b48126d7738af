/*
 * Follows a project from a chosen folder through saving, opening and compiling, and back out of a
 * compiled book. A ProjectFile holds Records and the two trees Files and Toc; Collect joins them
 * into the ProjectRecords that get written, so comparing their bytes compares whole projects. To
 * compile, the tests pass those records through GatherCompileInputs, set the stub and language
 * paths, and call CompileProject. Listener counts notifications, which shows that a tree is
 * replaced in one reset. Scan and BuildAutoToc leave the project alone until their results are
 * adopted.
 */
#include "project/ProjectFile.h"

#include "CompileFixture.h"
#include "io/Error.h"
#include "project/BookFile.h"
#include "project/EBookSet.h"
#include "project/TreeStream.h"

#include <optional>
#include <thread>

namespace folivo {
namespace {

using test::AsBytes;

// The inherited source path ends with a separator, so tests can append file names to it directly;
// dir / "src" names the same folder without one.
class ProjectFileTest : public test::CompileFixture {};

// Counts what the views of a project would hear.
struct Listener : ProjectObserver, TreeObserver {
    int projectChanged = 0;
    int resets = 0;
    // Inserts, removals and value changes share one counter, because the tests only need it to
    // stay at zero: a view must hear one reset, not a stream of single edits.
    int otherChanges = 0;
    void ProjectChanged() override { ++projectChanged; }
    void AfterReset() override { ++resets; }
    void AfterInsert(const TreeNode*, size_t) override { ++otherChanges; }
    void AfterRemove(const TreeNode*, size_t) override { ++otherChanges; }
    void ValueChanged(const TreeNode*, size_t) override { ++otherChanges; }
};

// Returns the message of the Error that f raises. The fixed text for success lets a table compare
// both results as strings; an exception of another type passes through and fails the test.
std::string ErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST_F(ProjectFileTest, NewProjectFromAFolderIsWhatTheDesktopProgramSaves)
{
    // The text given here names the book: it becomes the output file name inside the source folder
    // and the title of the root of the table of contents.
    ProjectFile project("eBook");
    project.ChooseSourceFolder(dir / "src"); // without the separator: it is added
    const ProjectRecords r = project.Collect();

    EXPECT_EQ(r.Source.SourceDir(), source);
    EXPECT_EQ(r.Source.OutputFile(), source + "eBook");
    EXPECT_EQ(r.Source.StartPage(), project.Files.GetStartPage(source));
    EXPECT_FALSE(r.Source.StartPage().empty());
    EXPECT_EQ(r.Source.CompressLevel(), 2) << "the list starts at \"Default(Recommended)\"";
    EXPECT_EQ(r.Menu.View()[0], 1) << "the options page writes MenuMark 1";
    EXPECT_EQ(r.Menu.Value(), 1u);
    // Collect returns the viewer record as the options page would show it, so the expected value
    // goes through the same conversion and is not the raw default record.
    EXPECT_EQ(r.Viewer, ViewerOptionAsShown(NewProjectRecords().Viewer));
    EXPECT_EQ(r.Viewer.Width(), 800);
    EXPECT_TRUE(r.Viewer.DefaultIcon() && r.Viewer.NoSplash() && r.Viewer.DefaultTitle());
    EXPECT_EQ(r.About.BookId().size(), 38u);
    EXPECT_EQ(r.GlobalInfo, Global::Current());
    EXPECT_EQ(project.Files.GetIncludeList().size(), 4u);

    const std::vector<TocEntry> toc = ReadTocEntries(r.TocTree);
    ASSERT_EQ(toc.size(), 1u) << "the table of contents holds its root";
    EXPECT_EQ(toc[0].Title, "eBook");
}

TEST_F(ProjectFileTest, SavedProjectOpensToTheSameBytes)
{
    ProjectFile project("eBook");
    project.ChooseSourceFolder(source);
    // The level, the title and a filled table of contents differ from a new project, so a record
    // lost on the way through the file would show up in the comparison.
    project.Records.Source.SetCompressLevel(3);
    project.Records.Viewer.SetTitle("Title");
    project.AutoToc();
    const std::string path = dir / "p.ebp";
    project.Save(path);

    ProjectFile opened("eBook");
    opened.Open(path);
    EXPECT_FALSE(opened.Converted);
    // Opening and collecting again must change no byte, so saving an unedited project gives the
    // same file.
    EXPECT_EQ(ProjectFileBytes(opened.Collect()), ReadFileBytes(path));
    EXPECT_GT(ReadTocEntries(opened.Collect().TocTree).size(), 1u);
}

TEST_F(ProjectFileTest, RecordsComeBackAsThePagesShowThem)
{
    SourceInfo s;
    s.SetSourceDir("/b/");
    s.SetCompressLevel(7);
    s.SetShowToc(true);
    // The start page is passed in separately; s has none set, so the "index.html" expected below
    // can only come from this argument.
    const SourceInfo shownSource = SourceInfoAsShown(s, "index.html");
    EXPECT_EQ(shownSource.CompressLevel(), 2) << "an unknown code leaves the list at \"Default\"";
    EXPECT_FALSE(shownSource.ShowToc()) << "the table of contents is not enabled";
    EXPECT_EQ(shownSource.StartPage(), "index.html");

    ViewerOption v;
    // Numbers outside the range of the page are moved to its nearest end: 2000 becomes 1024 and -5
    // becomes 0.
    v.SetWidth(2000);
    v.SetLeft(-5);
    // Full screen and default size contradict each other, and both are set on purpose to see which
    // one survives.
    v.SetFullScreen(true);
    v.SetDefaultSize(true);
    v.SetScreenCenter(true);
    v.bytes[791] = 9; // NoNetwork (a padding byte before it had a meaning), not 1
    v.bytes[788] = 5; // a flag that is not 1
    const ViewerOption shown = ViewerOptionAsShown(v);
    EXPECT_EQ(shown.Width(), 1024);
    EXPECT_EQ(shown.Left(), 0);
    EXPECT_TRUE(shown.DefaultSize());
    EXPECT_FALSE(shown.FullScreen()) << "size \"Default\" wins";
    EXPECT_TRUE(shown.ScreenCenter());
    EXPECT_EQ(shown.bytes[788], 1);
    EXPECT_EQ(shown.bytes[791], 1);

    EXPECT_EQ(MenuOptionAsShown(MenuOption::FromBytes(Bytes {0, 1, 0, 7})).View()[3], 1);
    // The first byte is forced to 1 and the 7 becomes 1, so 0, 1, 0, 7 turns into 1, 1, 0, 1. Read
    // with the lowest byte first, that is 0x01000101.
    EXPECT_EQ(MenuOptionAsShown(MenuOption::FromBytes(Bytes {0, 1, 0, 7})).Value(), 0x01000101u);

    AboutInfo a;
    a.SetAuthor("Ann");
    a.bytes[11525] = 3; // padding before BuildTime
    a.SetBuildTime(36526.5);
    const AboutInfo shownAbout = AboutInfoAsShown(a);
    EXPECT_EQ(shownAbout.Author(), "Ann");
    EXPECT_EQ(shownAbout.BuildTime(), 36526.5);
    // The stray 3 is cleared while the author and the build time stay, so padding cannot make two
    // equal records differ in their bytes.
    EXPECT_EQ(shownAbout.bytes[11525], 0);
}

// Builds a project in the old XML form with awkward values on purpose: a decimal comma in the
// time, blanks and a capital in " True ", a height of 3000, and a folder and start page chosen by
// the caller.
std::string OldProjectXml(const std::string& folder, const std::string& homePage)
{
    return "<ebook><user_settings><about><author>Ann</author><web_page>w</web_page><email>e</email>"
           "<copy_right>c</copy_right><misc>m</misc><make_time>36526,5</make_time></about>"
           "<ebookid>{id}</ebookid><home_dir>" +
           folder + "</home_dir><home_page>" + homePage +
           "</home_page>"
           "<output_dir>C:\\old\\book.exe</output_dir><compresstype>3</compresstype>"
           "<skin><title>T</title><icon/><splash/><left>1</left><top>2</top><height>3000</height><width>500</width>"
           "<windowstyle>center</windowstyle></skin></user_settings>"
           "<security><global><print_allow> True </print_allow><copy_allow>no</copy_allow>"
           "<source_access>true</source_access></global></security></ebook>";
}

TEST_F(ProjectFileTest, OldXmlProjectIsConvertedAndItsTreeRebuilt)
{
    // The folder comes without its closing separator and the start page with a backslash and
    // capitals. The page must still be found, and comes back as "sub\page.htm".
    const std::string path = dir.Write("old.ebp", OldProjectXml(dir / "src", "sub\\Page.HTM"));

    ProjectFile project("eBook");
    project.Open(path);
    EXPECT_TRUE(project.Converted);
    const ProjectRecords r = project.Collect();
    EXPECT_EQ(r.Source.SourceDir(), source);
    EXPECT_EQ(r.Source.OutputFile(), "C:\\old\\book.exe") << "the rescan keeps the project's own book";
    EXPECT_EQ(r.Source.StartPage(), "sub\\page.htm") << "the rescan keeps the start page whose file is there";
    EXPECT_EQ(project.Files.GetIncludeList().size(), 4u);
    EXPECT_EQ(r.Source.CompressLevel(), 3);
    EXPECT_EQ(r.About.Author(), "Ann");
    // The text "36526,5" is read with its comma as the decimal point.
    EXPECT_EQ(r.About.BuildTime(), 36526.5);
    // The 3000 of the XML is held to the same upper limit of 1024 as in a record.
    EXPECT_EQ(r.Viewer.Height(), 1024);
    EXPECT_TRUE(r.Viewer.ScreenCenter());
    // The bytes are 1, 1, 0, 1: the mark, then True, no and true in the order of the XML. " True "
    // counts as yes despite its blanks and capital.
    EXPECT_EQ(r.Menu.Value(), 0x01000101u);
    // The XML brings no table of contents, so only the root entry is there.
    EXPECT_EQ(ReadTocEntries(r.TocTree).size(), 1u);
}

TEST_F(ProjectFileTest, OldProjectWhoseStartPageIsGoneGetsTheDefaultOne)
{
    // Nothing named gone.htm is in the folder, so the stored name cannot be kept and the default
    // start page takes its place.
    const std::string path = dir.Write("old.ebp", OldProjectXml(dir / "src", "gone.htm"));
    ProjectFile project("eBook");
    project.Open(path);
    EXPECT_EQ(project.Collect().Source.StartPage(), "index.html");
}

TEST_F(ProjectFileTest, FilesThatAreNoProjectAreRefusedByName)
{
    ProjectFile good("eBook");
    good.ChooseSourceFolder(source);
    const Bytes goodBytes = ProjectFileBytes(good.Collect());

    // A container without "AboutInfo", and one whose source tree is damaged.
    ProjectRecords records = good.Collect();
    MemoryStream noAbout;
    {
        // The container is written entry by entry, since Collect would supply all the records. The
        // source tree is left out too, yet the error expected below names "AboutInfo".
        TResFileAccess access(noAbout);
        access.AddEntry(records.Source.View(), "SourceInfo");
        access.AddEntry(records.Menu.View(), "MenuOption");
        access.AddEntry(records.Viewer.View(), "ViewerOption");
        access.FlushIndex();
    }
    // Only this tree is spoiled, after noAbout has been written; the other records stay good, so
    // the refusal must come from reading the tree.
    records.SourceTree = AsBytes("FVTR broken");

    // A project without a source folder: its first record is all zero.
    ProjectFile empty("eBook");
    // Cut to 2000 bytes, this must still be called a damaged project, while 5000 plain zero bytes
    // must not. Zeros at the start therefore cannot decide the matter alone.
    const Bytes emptyBytes = ProjectFileBytes(empty.Collect());
    // Written by a newer program: only its version record tells.
    ProjectRecords newer = good.Collect();
    newer.GlobalInfo.SetVersion("2.2");
    ProjectRecords muchNewer = good.Collect();
    // Versions are compared as numbers: as text, "10.0" would sort before "2.1" and the file would
    // pass as an old one.
    muchNewer.GlobalInfo.SetVersion("10.0");
    ProjectRecords older = good.Collect();
    older.GlobalInfo.SetVersion("2.0");
    ProjectRecords noVersion = good.Collect();
    // An empty version does not count as newer, so this file must open, as must the one below that
    // has no version record.
    noVersion.GlobalInfo.SetVersion("");
    MemoryStream withoutGlobal;
    {
        const ProjectRecords r = good.Collect();
        // No table of contents is added here either, and the file must still open.
        TResFileAccess access(withoutGlobal);
        access.AddEntry(r.Source.View(), "SourceInfo");
        access.AddEntry(ByteView(r.SourceTree), "SourceTree");
        access.AddEntry(r.About.View(), "AboutInfo");
        access.AddEntry(r.Menu.View(), "MenuOption");
        access.AddEntry(r.Viewer.View(), "ViewerOption");
        access.FlushIndex();
    }

    const std::string damaged = "is a Folivo project but is damaged or incomplete";
    // In "a program" the literal is split after \x7f because E is a hex digit and would otherwise
    // be read as part of the escape. Cutting the last 10 bytes damages the index, which is why
    // that row expects it to be named.
    const struct {
        const char* name;
        Bytes bytes;
        std::string says; // empty: opens
    } cases[] = {
        {"short", AsBytes("tiny"), "is not a Folivo project"},
        {"text", AsBytes(std::string(200, 'x')), "is not a Folivo project"},
        {"text the size of a record", AsBytes(std::string(5000, 'x')), "is not a Folivo project"},
        {"zeros", Bytes(5000, 0), "is not a Folivo project"},
        {"a program",
         AsBytes("\x7f"
                 "ELF" +
                 std::string(5000, 'R')),
         "is not a Folivo project"},
        {"cut project", Bytes(goodBytes.begin(), goodBytes.end() - 10), damaged + ": the index"},
        {"cut in the first record", Bytes(goodBytes.begin(), goodBytes.begin() + 600), damaged},
        {"cut after the first record", Bytes(goodBytes.begin(), goodBytes.begin() + 900), damaged},
        {"cut project without a folder", Bytes(emptyBytes.begin(), emptyBytes.begin() + 2000), damaged},
        {"record missing", noAbout.Data(), damaged + ": its record \"AboutInfo\" is missing"},
        {"damaged tree", ProjectFileBytes(records), damaged},
        {"old project missing keys", AsBytes("<ebook><user_settings/></ebook>" + std::string(20, ' ')), "version 1.0"},
        {"newer format", ProjectFileBytes(newer),
         "was written by a newer Folivo (format 2.2); this program reads up to 2.1"},
        {"much newer format", ProjectFileBytes(muchNewer), "newer Folivo (format 10.0)"},
        {"older format", ProjectFileBytes(older), ""},
        {"no version text", ProjectFileBytes(noVersion), ""},
        {"no version record", withoutGlobal.Data(), ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir / "bad.ebp";
        ReplaceFileContents(path, c.bytes);
        // Each case gets a new project, so nothing left by an earlier file can affect the result;
        // only the path is used again.
        ProjectFile project("eBook");
        const std::string message = ErrorOf([&] { project.Open(path); });
        // This case has to be handled apart, because an empty text is found in every message and
        // the check below would pass even on an error.
        if (c.says.empty()) {
            EXPECT_EQ(message, "(no error)") << c.name;
            continue;
        }
        EXPECT_NE(message.find(c.says), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << c.name << ": " << message;
        // Tools that only look (info, extract, check) tell the same apart.
        if (std::string_view(c.name).starts_with("cut")) {
            // BookFile reads the container without a ProjectFile, so this checks that both ways of
            // opening describe a cut project alike.
            EXPECT_NE(ErrorOf([&] { BookFile book(path); }).find(damaged), std::string::npos) << c.name;
        }
    }
    const std::string missing = dir / "none.ebp";
    ProjectFile project("eBook");
    EXPECT_NE(ErrorOf([&] { project.Open(missing); }).find(missing), std::string::npos);
}

TEST_F(ProjectFileTest, OpenTakesOverAWholeFileOnlyAndTheViewsStayAttached)
{
    ProjectFile good("eBook");
    good.ChooseSourceFolder(source);
    good.AutoToc();
    good.Records.Viewer.SetTitle("Good");
    const std::string goodPath = dir / "good.ebp";
    good.Save(goodPath);
    ProjectRecords damaged = good.Collect();
    // Only the table of contents is damaged. The title "Good" and the file tree are readable, so
    // an Open that took over parts as it read them would fail the checks below.
    damaged.TocTree = AsBytes("FVTR broken");
    const std::string badPath = dir / "bad.ebp";
    SaveProjectFile(badPath, damaged);

    ProjectFile project("eBook");
    project.Records.Viewer.SetTitle("Before");
    // One listener for each source of events, so that a reset of one tree cannot be mistaken for a
    // reset of the other.
    Listener files, toc, views;
    project.Files.Nodes().AddObserver(&files);
    project.Toc.Nodes().AddObserver(&toc);
    project.AddObserver(&views);

    EXPECT_THROW(project.Open(badPath), FormatError);
    EXPECT_EQ(project.Records.Viewer.Title(), "Before") << "nothing of the damaged file is taken";
    EXPECT_EQ(project.Files.Nodes().Count(), 0u);
    // The one node is the root, which a new project already has.
    EXPECT_EQ(project.Toc.Nodes().Count(), 1u);
    EXPECT_EQ(files.resets + toc.resets + views.projectChanged, 0);

    project.Open(goodPath);
    EXPECT_EQ(project.Records.Viewer.Title(), "Good");
    // The trees are refilled in place, and what they give back must equal the file byte for byte.
    EXPECT_EQ(ProjectFileBytes(project.Collect()), ReadFileBytes(goodPath));
    EXPECT_EQ(files.resets, 1) << "the same trees, refilled: views keep watching them";
    EXPECT_EQ(toc.resets, 1);
    EXPECT_EQ(views.projectChanged, 1);
    EXPECT_EQ(files.otherChanges + toc.otherChanges, 0);

    project.Reset();
    EXPECT_EQ(project.Records.Viewer.Title(), "");
    EXPECT_NE(project.Records.About.BookId(), good.Records.About.BookId()) << "a fresh eBook ID";
    EXPECT_EQ(project.Files.Nodes().Count(), 0u);
    EXPECT_EQ(ReadTocEntries(project.Collect().TocTree).size(), 1u);
    // Refresh and AutoToc run here on a project that has just been reset, and each still notifies
    // its observers once.
    project.Refresh();
    project.AutoToc();
    // The observer is removed before NotifyChanged, so that call must not be counted. The Open
    // that failed added nothing either, which leaves 4.
    project.RemoveObserver(&views);
    project.NotifyChanged();
    EXPECT_EQ(views.projectChanged, 4) << "Open, Reset, Refresh, Auto TOC";
    // The listeners are declared after the project and so are destroyed before it; they are
    // detached here so that the trees keep no pointers to them.
    project.Files.Nodes().RemoveObserver(&files);
    project.Toc.Nodes().RemoveObserver(&toc);
}

TEST_F(ProjectFileTest, CompiledBookOpensAsTheProjectItWasBuiltFrom)
{
    ProjectFile built("eBook");
    built.ChooseSourceFolder(source);
    built.Records.Source.SetOutputFile(output);
    built.Records.About.SetAuthor("Ann");
    built.AutoToc();
    // The records carry the output path but not the reader program or the language file, so the
    // test sets those two itself.
    CompileInputs in = GatherCompileInputs(built.Collect(), built.Files);
    in.StubPath = stub;
    in.LanguagePath = language;
    ASSERT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done);

    ProjectFile project("eBook");
    project.Open(output);
    EXPECT_TRUE(project.FromBook);
    EXPECT_FALSE(project.Converted);
    EXPECT_EQ(project.Records.About.Author(), "Ann");
    EXPECT_EQ(project.Records.Source.SourceDir(), source);
    // The trees were stored in the book, so the ticked files and the table of contents come back
    // without a new scan.
    EXPECT_EQ(project.Files.GetIncludeList(), built.Files.GetIncludeList());
    EXPECT_EQ(project.Collect().TocTree, built.Collect().TocTree);

    built.Save(dir / "p.ebp");
    // The same object is used again on purpose: FromBook must be set anew by each Open and not
    // stay true from the book.
    project.Open(dir / "p.ebp");
    EXPECT_FALSE(project.FromBook) << "a project file is no book";
}

// One rule tells a book from a project, wherever it is asked: a container
// with a program in front of it, or with a language entry. A book compiled
// with an empty language file is still a book, so saving never writes a
// project over it.
TEST_F(ProjectFileTest, EveryCompiledBookIsABookAndAProjectIsNot)
{
    ProjectFile built("eBook");
    built.ChooseSourceFolder(source);
    const std::string emptyFile = dir.Write("empty", "");
    const std::string projectPath = dir / "p.ebp";
    built.Save(projectPath);
    // With an empty reader program nothing stands in front of the container, so the language entry
    // alone marks the book. In the last row that entry is empty as well, so what counts is that it
    // exists, not its size.
    const struct {
        const char* name;
        std::string stub;
        std::string language;
    } books[] = {
        {"book", stub, language},
        {"book with an empty language file", stub, emptyFile},
        {"book on an empty reader program", emptyFile, language},
        {"book on an empty reader program with an empty language file", emptyFile, emptyFile},
    };
    for (const auto& b : books) {
        // The names end in ".bin", so a book has to be known by its contents and not by its
        // extension.
        const std::string path = dir / (std::string(b.name) + ".bin");
        built.Records.Source.SetOutputFile(path);
        CompileInputs in = GatherCompileInputs(built.Collect(), built.Files);
        in.StubPath = b.stub;
        in.LanguagePath = b.language;
        ASSERT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done) << b.name;

        EXPECT_TRUE(IsCompiledBook(path)) << b.name;
        EXPECT_EQ(BookFile(path).FileKind(), BookFile::Kind::Book) << b.name;
        ProjectFile opened("eBook");
        opened.Open(path);
        EXPECT_TRUE(opened.FromBook) << b.name;
    }
    // A program with the records after it and no language entry (a writer
    // that stopped before it, or another tool) is a book all the same.
    {
        const std::string path = dir / "no language.bin";
        MemoryStream image(ReadFileBytes(stub));
        // The records must follow the program. Writing has to start at the end of the image, or
        // the program in front, the only sign of a book here, would be overwritten.
        image.SeekToEnd();
        WriteProjectData(image, built.Collect());
        ReplaceFileContents(path, ByteView(image.Data()));
        EXPECT_TRUE(IsCompiledBook(path));
        EXPECT_EQ(BookFile(path).FileKind(), BookFile::Kind::Book);
        ProjectFile opened("eBook");
        opened.Open(path);
        EXPECT_TRUE(opened.FromBook);
    }
    EXPECT_FALSE(IsCompiledBook(projectPath));
    EXPECT_EQ(BookFile(projectPath).FileKind(), BookFile::Kind::Project);
    ProjectFile opened("eBook");
    opened.Open(projectPath);
    EXPECT_FALSE(opened.FromBook);
    // A path with no file gives false and not an exception, so the question can be asked before
    // the file exists.
    EXPECT_FALSE(IsCompiledBook(dir / "nothing-here"));
}

// A book built earlier under another name (another interface language names
// it otherwise) is found by its own bytes: listed, unticked and named; the
// compile leaves out one that is still ticked, saying so.
TEST_F(ProjectFileTest, CompiledBooksInTheFolderAreListedUntickedAndLeftOut)
{
    ProjectFile built("eBook");
    built.ChooseSourceFolder(source);
    // The book is written into its own source folder under a name without an extension, so the
    // next scan meets it as an ordinary file.
    built.Records.Source.SetOutputFile(source + "Livre");
    CompileInputs in = GatherCompileInputs(built.Collect(), built.Files);
    in.StubPath = stub;
    in.LanguagePath = language;
    ASSERT_EQ(CompileProject(in, nullptr).Result, CompileResult::Done);
    std::filesystem::copy_file(source + "Livre", source + "sub/copy.exe");
    built.Save(source + "project.ebp"); // a project is no book: it stays a file of the book

    const SourceScan scan = ProjectFile::Scan(source, "eBook");
    EXPECT_EQ(scan.Files.CompiledBooks(), (std::vector<std::string> {source + "Livre", source + "sub/copy.exe"}));
    const std::vector<std::string> included = scan.Files.GetIncludeList();
    EXPECT_EQ(std::count(included.begin(), included.end(), source + "Livre"), 0);
    EXPECT_EQ(std::count(included.begin(), included.end(), source + "sub/copy.exe"), 0);
    EXPECT_EQ(std::count(included.begin(), included.end(), source + "project.ebp"), 1);
    // Without this check an empty search list would let the loop below pass without comparing
    // anything.
    EXPECT_TRUE(scan.Files.GetSearchList().size() > 0);
    for (const std::string& path : scan.Files.GetSearchList())
        EXPECT_NE(path, source + "Livre");

    ProjectFile project("eBook");
    project.ChooseSourceFolder(source);
    project.Records.Source.SetOutputFile(output);
    TreeNode* copy = project.Files.FindFile("sub/copy.exe", source);
    ASSERT_TRUE(copy);
    // The scan left the copy unticked, so the test ticks it by hand to reach the check made at
    // compile time.
    ASSERT_TRUE(project.Files.ClickInclude(copy));
    in = GatherCompileInputs(project.Collect(), project.Files);
    in.StubPath = stub;
    in.LanguagePath = language;
    const CompileOutcome outcome = CompileProject(in, nullptr);
    ASSERT_EQ(outcome.Result, CompileResult::Done) << outcome.Message;
    // There is exactly one note: "Livre" is a compiled book too, but it was never ticked, so
    // nothing is said about it.
    EXPECT_EQ(outcome.Notes,
              std::vector<std::string> {"The file \"" + source +
                                        "sub/copy.exe\" is a compiled book; it is left out of the book"});
    // Entry names in a book are relative to the source folder and use backslashes, unlike the
    // paths on disk.
    for (const TResIdxEntry& e : test::BookEntries(output))
        EXPECT_NE(e.EntryName, "sub\\copy.exe");
}

TEST_F(ProjectFileTest, ScanAndAutoTocRunOnAnotherThreadAndAreAdoptedAsOneReset)
{
    ProjectFile project("eBook");
    Listener files, toc, views;
    project.Files.Nodes().AddObserver(&files);
    project.Toc.Nodes().AddObserver(&toc);
    project.AddObserver(&views);

    std::optional<SourceScan> scan;
    // The scan gets only a folder and a text, no project. The join comes before the result is
    // read, so no lock is needed.
    std::thread([&] { scan.emplace(ProjectFile::Scan(dir / "src", project.BookText())); }).join();
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->Folder, source);
    EXPECT_EQ(scan->OutputFile, source + "eBook");
    EXPECT_TRUE(scan->Collisions.empty());
    EXPECT_EQ(project.Files.Nodes().Count(), 0u) << "the scan touches no project";
    // Adopting moves the scan into the project, so scan must not be used after this. The tree
    // reports one reset and the project one change.
    project.AdoptScan(std::move(*scan));
    EXPECT_EQ(project.Records.Source.SourceDir(), source);
    EXPECT_EQ(project.Files.GetIncludeList().size(), 4u);
    EXPECT_FALSE(project.Files.GetStartPage(source).empty());
    EXPECT_EQ(files.resets, 1);
    EXPECT_EQ(files.otherChanges, 0);
    EXPECT_EQ(views.projectChanged, 1);

    // A second project takes the direct route on one thread and serves as the reference: both
    // routes must give the same serialized trees.
    ProjectFile direct("eBook");
    direct.ChooseSourceFolder(source);
    direct.AutoToc();
    EXPECT_EQ(project.Files.Serialize(), direct.Files.Serialize());

    // The other thread works on this snapshot and not on the live tree, which belongs to the
    // project and its observers.
    const SourceTree snapshot = project.SnapshotFiles();
    std::optional<TocTree> built;
    std::thread([&] { built.emplace(ProjectFile::BuildAutoToc(snapshot, source, "eBook")); }).join();
    ASSERT_TRUE(built);
    // Building the table has not touched the project yet; its views hear of it only when it is
    // adopted.
    EXPECT_EQ(toc.resets, 0);
    project.AdoptToc(std::move(*built));
    EXPECT_EQ(toc.resets, 1);
    EXPECT_EQ(toc.otherChanges, 0);
    EXPECT_EQ(views.projectChanged, 2);
    EXPECT_EQ(project.Toc.Serialize(), direct.Toc.Serialize());
    EXPECT_GT(project.Toc.Nodes().Count(), 1u);

    // A page that cannot be read (a link to nothing stays in the tree): the
    // table is built all the same and names it.
    std::filesystem::create_symlink(dir / "nowhere.htm", dir / "src/gone.htm");
    project.Refresh();
    const TocTree withGone = ProjectFile::BuildAutoToc(project.SnapshotFiles(), source, "eBook");
    EXPECT_EQ(withGone.UnreadablePages(), std::vector<std::string> {source + "gone.htm"});
    // The page that cannot be read still gets its own entry, hence one node more than in the table
    // adopted before the link was made.
    EXPECT_EQ(withGone.Nodes().Count(), project.Toc.Nodes().Count() + 1);

    project.Files.Nodes().RemoveObserver(&files);
    project.Toc.Nodes().RemoveObserver(&toc);
    project.RemoveObserver(&views);
}

} // namespace
} // namespace folivo
