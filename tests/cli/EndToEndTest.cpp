/*
 * Drives the program through whole jobs: making a project, building a book, unpacking it, and
 * converting an old XML project. Results are checked from outside, through exit status, reports,
 * file contents and the names left in a folder, and some saved projects are also loaded directly
 * into TeBookSet2. The interruption tests first make a project that builds slowly, start the build
 * as a child process and wait for its temporary file to show up. Then they send signals and look
 * at what remains beside the earlier book.
 */
#include "CliFixture.h"

#include "project/EBookSet.h"
#include "project/TreeStream.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <thread>

namespace folivo {
namespace {

using test::ReadText;

class CliEndToEnd : public test::CliFixture {
protected:
    // A project whose build at the slowest level takes long enough to be
    // caught in the middle: 40 MB of incompressible data.
    void MakeSlowProject(unsigned seed)
    {
        // A fixed seed repeats the same data from run to run, and keeping the low byte of each
        // random number leaves the compressor nothing to shorten. The chunk is refilled for each
        // file, so no file repeats another.
        std::mt19937 random(seed);
        std::string chunk(1 << 20, '\0');
        for (int i = 0; i < 40; ++i) {
            for (char& c : chunk)
                c = char(random());
            dir.Write("book/data/file" + std::to_string(i) + ".bin", chunk);
        }
        // An ASSERT in a helper returns from the helper alone, which is why callers wrap this one
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book, "--compression", "smallest"}).status, 0);
    }

    // Starts a build over the earlier book and answers it once the build
    // writes its temporary file; -1 when it never did.
    pid_t StartBuildAndWaitForItsTemporaryFile()
    {
        // Written anew on each call, so a test that starts several builds finds the same earlier
        // book each time.
        dir.Write("out/Book", "EARLIER BOOK");
        const pid_t pid =
            test::SpawnCli({"build", project, "--stub", stub, "--threads", "1"}, scratch / "o", scratch / "e");
        // Looks up to 2000 times with 5 ms between, so it gives up after 10 seconds or a little
        // more. A process returned from here is the caller's to signal and wait for.
        for (int i = 0; i < 2000; ++i) {
            for (const std::string& name : FilesBelow(dir / "out"))
                if (name.rfind(".Book.folivo-tmp-", 0) == 0)
                    return pid;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::kill(pid, SIGKILL);
        test::WaitForExit(pid);
        return -1;
    }
};

// The name a file has inside a book: Chapter1/Intro.HTM becomes chapter1\intro.htm.
std::string BookName(const std::string& relative)
{
    std::string name = LowerAscii(relative);
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
}

TEST_F(CliEndToEnd, NewBuildExtractGivesBackEveryFileUnderItsBookName)
{
    // The splash lies outside the book folder, so it is not among the 6 files the build reports.
    const std::string splash = dir.Write("Splash.BMP", "BM a splash picture, stored as it is");
    test::CliResult r =
        Run({"new", source, "-o", project, "--auto-toc", "--title", "Sample", "--splash", splash, "--output", book,
             "--compression", "smallest", "--start-page", "Chapter1/Intro.HTM", "--show-toc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;

    r = Run({"build", project, "--stub", stub});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("Built " + book + " (6 files, ", 0), 0u) << r.out;
    EXPECT_TRUE(r.err.empty()) << "no progress bar without a terminal: " << r.err;
    const std::string bookBytes = ReadText(book);
    EXPECT_EQ(bookBytes.rfind(ReadText(stub), 0), 0u) << "the book is the reader with the container appended";

    // Entries: settings, book files, "Splash", "Language".
    r = Run({"info", book, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"kind\": \"book\""), std::string::npos);
    const std::vector<std::string> names = JsonEntryNames(r.out);
    // Seven settings entries, six book files and two extras make 15. Checking the size first also
    // keeps the iterator arithmetic below within the list.
    ASSERT_EQ(names.size(), 7u + files.size() + 2);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 7),
              (std::vector<std::string> {"SourceInfo", "SourceTree", "TOCTree", "AboutInfo", "MenuOption",
                                         "ViewerOption", "Global"}));
    std::set<std::string> expectedBookNames;
    for (const auto& [path, content] : files)
        expectedBookNames.insert(BookName(path));
    // The book files are compared as a set, so their order inside the book is left open.
    EXPECT_EQ(std::set<std::string>(names.begin() + 7, names.end() - 2), expectedBookNames);
    EXPECT_EQ(names[names.size() - 2], "Splash");
    EXPECT_EQ(names.back(), "Language");

    const std::string out = dir / "extracted";
    r = Run({"extract", book, out});
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> expectedFiles = {"splash.bmp", "language.ini"};
    for (const auto& [path, content] : files) {
        expectedFiles.insert(LowerAscii(path));
        EXPECT_EQ(ReadText(out + "/" + LowerAscii(path)), content) << path;
    }
    EXPECT_EQ(FilesBelow(out), expectedFiles);
    EXPECT_EQ(ReadText(out + "/splash.bmp"), ReadText(splash));
    EXPECT_EQ(ReadText(out + "/language.ini"), ReadText(FOLIVO_PROGRAM_DIR "languages/English.ini"));

    // The project as the desktop program would have saved it.
    TeBookSet2 saved;
    // This reads the project file, not the book, so it shows what `new` stored: "smallest" as
    // level 3 and the start page under its book name.
    saved.LoadFromFile(project);
    EXPECT_EQ(saved.Source.SourceDir(), source + "/");
    EXPECT_EQ(saved.Source.OutputFile(), book);
    EXPECT_EQ(saved.Source.StartPage(), "chapter1\\intro.htm");
    EXPECT_EQ(saved.Source.CompressLevel(), 3);
    EXPECT_TRUE(saved.Source.EnableToc());
    EXPECT_TRUE(saved.Source.ShowToc());
    EXPECT_EQ(saved.Viewer.Title(), "Sample");
    EXPECT_FALSE(saved.Viewer.DefaultTitle());
    EXPECT_FALSE(saved.Viewer.NoSplash());
    EXPECT_TRUE(saved.Viewer.DefaultIcon());
    EXPECT_EQ(saved.Menu.Value(), 1u);
    // 32 hex digits, 4 hyphens and 2 braces make 38 characters.
    EXPECT_EQ(saved.About.BookId().size(), 38u);
    const std::vector<TocEntry> toc = ReadTocEntries(saved.TocTree.Data());
    // toc[0] is the root; the ASSERT stops the test before a missing entry is indexed.
    ASSERT_GT(toc.size(), 1u);
    EXPECT_EQ(toc[0].Title, "eBook");
    const bool hasStart = std::any_of(
        toc.begin(), toc.end(), [](const TocEntry& e) { return e.Title == "Start" && e.ResPath == "index.html"; });
    EXPECT_TRUE(hasStart) << "Auto TOC titles pages from their HTML titles";
}

TEST_F(CliEndToEnd, DefaultBookLiesInTheSourceFolder)
{
    // Without --output the book is named eBook and lands beside the pages.
    ASSERT_EQ(Run({"new", source, "-o", project}).status, 0);
    const test::CliResult r = Run({"build", project, "--stub", stub});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(FileExists(source + "/eBook"));
    TeBookSet2 saved;
    saved.LoadFromFile(project);
    EXPECT_FALSE(saved.Source.EnableToc());
    EXPECT_EQ(saved.Source.CompressLevel(), 2) << "\"default\"";
    EXPECT_EQ(ReadTocEntries(saved.TocTree.Data()).size(), 1u) << "only the root without --auto-toc";
}

TEST_F(CliEndToEnd, InterruptedBuildLeavesTheEarlierBookAndNoOutput)
{
    ASSERT_NO_FATAL_FAILURE(MakeSlowProject(7));
    const pid_t pid = StartBuildAndWaitForItsTemporaryFile();
    ASSERT_NE(pid, -1) << "the build never started writing";
    ::kill(pid, SIGINT);
    // 130 is 128 plus SIGINT's number 2, the shell's convention for a process ended by that
    // signal.
    EXPECT_EQ(test::WaitForExit(pid), 130) << ReadText(scratch / "e");
    EXPECT_EQ(ReadText(book), "EARLIER BOOK");
    // `out` held the earlier book and the temporary file, so one name left means the latter was
    // removed.
    EXPECT_EQ(FilesBelow(dir / "out"), std::set<std::string> {"Book"});
    EXPECT_NE(ReadText(scratch / "e").find("cancelled"), std::string::npos);
}

// A second Ctrl+C, or SIGTERM, ends the build at once; the temporary file
// goes with it.
TEST_F(CliEndToEnd, EndingABuildAtOnceLeavesNoTemporaryFile)
{
    ASSERT_NO_FATAL_FAILURE(MakeSlowProject(8));
    for (const std::vector<int>& signals : {std::vector<int> {SIGINT, SIGINT}, std::vector<int> {SIGTERM}}) {
        SCOPED_TRACE(signals.size() == 2 ? "two Ctrl+C" : "SIGTERM");
        const pid_t pid = StartBuildAndWaitForItsTemporaryFile();
        ASSERT_NE(pid, -1) << "the build never started writing";
        for (const int sig : signals) {
            ::kill(pid, sig);
            // Ordinary signals do not queue: a second SIGINT sent while the first is pending would
            // merge with it, so a short pause separates them. The child is not waited for until
            // after the loop, so its pid stays valid even if the first signal has ended it.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The first signal sets the expected status: 128 + 2 = 130 for SIGINT, 128 + 15 = 143 for
        // SIGTERM.
        EXPECT_EQ(test::WaitForExit(pid), 128 + signals.front()) << ReadText(scratch / "e");
        EXPECT_EQ(ReadText(book), "EARLIER BOOK");
        EXPECT_EQ(FilesBelow(dir / "out"), std::set<std::string> {"Book"});
    }
}

TEST_F(CliEndToEnd, NewLeavesOutAPipeWithANote)
{
    const std::string pipe = source + "/pipe.htm";
    // Opening a pipe for reading normally blocks until a writer comes, so a pipe taken into the
    // project could hang the build below.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    test::CliResult r = Run({"new", source, "-o", project});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: left out \"" + pipe + "\": not a regular file"), std::string::npos) << r.err;
    r = Run({"files", project, "--list"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("pipe.htm"), std::string::npos) << r.out;
    EXPECT_EQ(Run({"build", project, "--stub", stub}).status, 0) << "the build is not stopped by the pipe";
}

TEST_F(CliEndToEnd, OldXmlProjectIsConvertedAndBuilds)
{
    // The XML names no book files, so they have to be listed from home_dir. The windowstyle max is
    // expected back as fullScreen, and the half in make_time 36526.5 as 12:00:00, noon.
    const std::string xml =
        "<ebook><user_settings><about><author>Ann</author><web_page>w</web_page><email>e</email>"
        "<copy_right>c</copy_right><misc>m</misc><make_time>36526.5</make_time></about>"
        "<ebookid>{id}</ebookid><home_dir>" +
        source +
        "/</home_dir><home_page>index.html</home_page>"
        "<output_dir>C:\\old\\book.exe</output_dir><compresstype>1</compresstype>"
        "<skin><title>Old</title><icon/><splash/><left>1</left><top>2</top><height>600</height><width>800</width>"
        "<windowstyle>max</windowstyle></skin></user_settings>"
        "<security><global><print_allow>true</print_allow><copy_allow>false</copy_allow>"
        "<source_access>false</source_access></global></security></ebook>\r\n";
    const std::string old = dir.Write("old.ebp", xml);

    test::CliResult r = Run({"convert", old, project});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("version 1.0"), std::string::npos) << r.out;
    r = Run({"info", project, "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"kind\": \"project\""), std::string::npos);
    EXPECT_NE(r.out.find("\"author\": \"Ann\""), std::string::npos);
    EXPECT_NE(r.out.find("\"fullScreen\": true"), std::string::npos);
    EXPECT_NE(r.out.find("\"buildTime\": \"2000-01-01T12:00:00\""), std::string::npos) << r.out;

    // -o takes the place of the project's own output path, which in this XML is a Windows one.
    r = Run({"build", project, "--stub", stub, "-o", book});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("(6 files"), std::string::npos) << "the file tree was rebuilt from the folder: " << r.out;

    // The old file itself builds the same way.
    r = Run({"build", old, "--stub", stub, "-o", book});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
} // namespace folivo
