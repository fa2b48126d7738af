/*
 * Runs the command line program on bad input and checks the exit status, the words of the message
 * and the files left on disk. The fixture makes a project before each test but builds no book, so
 * a test that needs a book builds one or writes a marker text in its place. Two tests walk through
 * tables of cases, and the others follow one situation through several commands. Status 2 stands
 * for a command line that is wrong in itself, status 1 for a command that was understood but
 * failed.
 */
#include "CliFixture.h"

#include "project/ProjectFile.h"

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace folivo {
namespace {

class CliErrors : public test::CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        // Here `--output` only records where the book will go; nothing is written there until a
        // build. A failed ASSERT in SetUp also keeps the test body from running, so no test goes
        // on without its project.
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    }
};

TEST_F(CliErrors, UsageHelpAndFailuresHaveTheirExitStatus)
{
    const std::string notJpeg = dir.Write("fake.jpg", "plain text");
    const std::string gif = dir.Write("pic.gif", "GIF89a");
    const std::string damaged = dir.Write("damaged.ebp", std::string(300, 'x'));
    // The first 900 bytes of a real project, unlike the 300 letters above, which never were one.
    // The table expects "not a Folivo project" for the letters, but for this file only that the
    // message names its path.
    const std::string cut = dir.Write("cut.ebp", test::ReadText(project).substr(0, 900));
    // The rows run in order in one folder and share `project`, so none may change it. Those that
    // would create a project mostly aim at the same q.ebp, which lets one look after the loop
    // cover them together.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says; // in the error output; empty: anything
    } cases[] = {
        {{}, 2, "a command is needed"},
        {{"frobnicate"}, 2, ""},
        {{"new", source}, 2, "--project"},
        {{"new", source, "-o", project, "--compression", "best"}, 2, "best"},
        {{"new", source, "-o", project, "--show-toc"}, 2, "--auto-toc"},
        {{"build"}, 2, "PROJECT"},
        {{"info", project, "--jsn"}, 2, "--jsn"},
        {{"new", dir / "gone", "-o", dir / "q.ebp"}, 1, dir / "gone"},
        {{"new", source, "-o", dir / "q.ebp", "--splash", notJpeg}, 1, notJpeg},
        {{"new", source, "-o", dir / "q.ebp", "--splash", gif}, 1, ".jpg, .jpeg or .bmp"},
        {{"new", source, "-o", dir / "q.ebp", "--icon", dir / "none.ico"}, 1, dir / "none.ico"},
        {{"new", source, "-o", dir / "q.ebp", "--start-page", "Styles/none.html"}, 1, "Styles/none.html"},
        {{"new", source, "-o", dir / "q.ebp", "--icon", notJpeg}, 1, "not an .ico"},
        {{"new", source, "-o", dir / "no/such/folder/q.ebp"}, 1, dir / "no/such/folder/q.ebp"},
        {{"build", dir / "none.ebp", "--stub", stub}, 1, dir / "none.ebp"},
        {{"build", damaged, "--stub", stub}, 1, "not a Folivo project"},
        {{"build", cut, "--stub", stub}, 1, cut},
        {{"build", stub, "--stub", stub}, 1, "not a Folivo project"},
        {{"build", project, "--stub", dir / "none.dll"}, 1, dir / "none.dll"},
        {{"build", project, "--stub", stub, "--language", dir / "none.ini"}, 1, dir / "none.ini"},
        {{"build", project, "--stub", stub, "-o", dir / "nowhere/Book"}, 1, dir / "nowhere/Book"},
        {{"info", stub}, 1, "not a Folivo project or book"},
        {{"extract", project, dir / "x"}, 1, "not a book"},
        {{"convert", damaged, dir / "q.ebp"}, 1, "not a Folivo project"},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        const test::CliResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << line << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << line << "\n" << r.err;
        // Only failures of status 1 are held to a single line; the length of the output for a
        // wrong command line (2) is left open.
        if (c.status == 1) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        }
    }
    // Nothing was written by any of them.
    EXPECT_FALSE(FileExists(dir / "q.ebp"));
    EXPECT_FALSE(FileExists(book));
    // Looks at the whole output folder and not just at the book's name, so a temporary file left
    // behind by a failed build would show up too.
    EXPECT_TRUE(FilesBelow(dir / "out").empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    // A build told to write to nowhere/Book must fail without creating the folder on the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    for (const std::vector<std::string>& help : {std::vector<std::string> {"--help"}, {"build", "--help"}}) {
        const test::CliResult r = Run(help);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
    }
}

TEST_F(CliErrors, VanishedSourceFolderAndUnwritableOutputWriteNothing)
{
    // A marker text stands in for a book built before. Any write to the file, even one that fails
    // halfway, would change it.
    dir.Write("out/Book", "EARLIER");
    std::filesystem::rename(source, dir / "moved");
    test::CliResult r = Run({"build", project, "--stub", stub});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(source), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadText(book), "EARLIER");
    EXPECT_EQ(FilesBelow(dir / "out"), std::set<std::string> {"Book"});
    // The source folder goes back to its place, so that the next build has only its output to fail
    // on.
    std::filesystem::rename(dir / "moved", source);

    // A folder nobody may write to; root may write anywhere but in /sys.
    const bool root = ::geteuid() == 0;
    const std::string target = root ? "/sys/Book" : book;
    ::chmod((dir / "out").c_str(), 0555);
    // With mode 0555 the folder can still be listed, but nothing can be created or renamed in it.
    // When run as root the target lies in /sys instead, and the marker book is simply not
    // involved.
    r = Run({"build", project, "--stub", stub, "-o", target});
    ::chmod((dir / "out").c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadText(book), "EARLIER");
    // Comparing the full set of names also rules out a half-written file beside the book.
    EXPECT_EQ(FilesBelow(dir / "out"), std::set<std::string> {"Book"});
}

// Nothing goes wrong without a word: each failure exits 1 with one message
// naming the file, and leaves the file it was asked to read or change (the
// project, or the book written before) exactly as it was.
TEST_F(CliErrors, FailuresNameTheFileAndLeaveItAsItWas)
{
    const std::string languageEmpty = dir.Write("empty.ini", "");
    const bool root = ::geteuid() == 0;
    // `make` raises this before using it, so the first case lives in row1. Until the next call it
    // still names the latest case's folder, which the cut-short project relies on to overwrite its
    // own p.ebp.
    int row = 0;
    // A project of its own for each row, from a small folder, and a book
    // built from it earlier.
    struct Made {
        std::string source, project, book;
    };
    const auto make = [&](bool built) {
        const std::string base = dir / ("row" + std::to_string(++row));
        Made m {base + "/src", base + "/p.ebp", base + "/Book"};
        dir.Write("row" + std::to_string(row) + "/src/index.html", "<title>Start</title><a href=a.html>a</a>");
        dir.Write("row" + std::to_string(row) + "/src/a.html", "<title>A</title>");
        dir.Write("row" + std::to_string(row) + "/src/pic.png", Binary());
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // has to return a Made. The same holds for the set-up lambdas in the table.
        EXPECT_EQ(Run({"new", m.source, "-o", m.project, "--output", m.book, "--start-page", "index.html"}).status, 0);
        if (built)
            EXPECT_EQ(Run({"build", m.project, "--stub", stub}).status, 0);
        else
            dir.Write("row" + std::to_string(row) + "/Book", "EARLIER");
        return m;
    };
    // Goes through the project's own reading and saving code instead of patching bytes, so the
    // file stays well formed and its version is the thing left to refuse.
    const auto setVersion = [](const std::string& path, const std::string& version) {
        ProjectFile project("eBook");
        project.Open(path);
        ProjectRecords records = project.Collect();
        records.GlobalInfo.SetVersion(version);
        SaveProjectFile(path, records);
    };

    const struct {
        const char* name;
        // Makes the case; answers the command and the file it must leave alone.
        std::function<std::pair<std::vector<std::string>, std::string>()> setUp;
        std::string says;
        bool needsNonRoot = false;
    } cases[] = {
        {"missing included file",
         [&] {
             const Made m = make(false);
             // Removed after `new` has listed it, so the project still asks for a file that is
             // gone.
             std::filesystem::remove(m.source + "/pic.png");
             return std::pair {std::vector<std::string> {"build", m.project, "--stub", stub}, m.book};
         },
         "/pic.png\" is missing"},
        {"dangling link",
         [&] {
             const Made m = make(false);
             std::filesystem::remove(m.source + "/pic.png");
             // The link itself exists, but opening it leads nowhere. The message has to name both
             // the link and its target instead of calling the file missing.
             std::filesystem::create_symlink(dir / "nowhere.png", m.source + "/pic.png");
             return std::pair {std::vector<std::string> {"build", m.project, "--stub", stub}, m.book};
         },
         "/pic.png\" is a symbolic link to \"" + dir / "nowhere.png" + "\", which is not there"},
        {"unreadable file",
         [&] {
             const Made m = make(false);
             ::chmod((m.source + "/a.html").c_str(), 0);
             return std::pair {std::vector<std::string> {"build", m.project, "--stub", stub}, m.book};
         },
         "/a.html\" cannot be read", true},
        {"start page deleted",
         [&] {
             const Made m = make(false);
             std::filesystem::remove(m.source + "/index.html");
             return std::pair {std::vector<std::string> {"build", m.project, "--stub", stub}, m.book};
         },
         "The start page \""},
        {"newer-format project, set",
         [&] {
             const Made m = make(false);
             // One step above 2.1, the newest format the message says can be read. The next case
             // takes 3.0, a higher major number, and tries `build` instead of `set`.
             setVersion(m.project, "2.2");
             return std::pair {std::vector<std::string> {"set", m.project, "title=T"}, m.project};
         },
         "was written by a newer Folivo (format 2.2); this program reads up to 2.1"},
        {"newer-format project, build",
         [&] {
             const Made m = make(false);
             setVersion(m.project, "3.0");
             return std::pair {std::vector<std::string> {"build", m.project, "--stub", stub}, m.book};
         },
         "newer Folivo (format 3.0)"},
        {"cut-short project",
         [&] {
             const Made m = make(false);
             const std::string bytes = test::ReadText(m.project);
             // Losing only the last 100 bytes leaves the beginning intact, so the file is still
             // recognised as a project and reported as damaged, not as something foreign. The path
             // is relative to the fixture's folder, hence the row number.
             dir.Write("row" + std::to_string(row) + "/p.ebp", bytes.substr(0, bytes.size() - 100));
             return std::pair {std::vector<std::string> {"set", m.project, "title=T"}, m.project};
         },
         "is a Folivo project but is damaged or incomplete"},
        {"book with an empty language file, set",
         [&] {
             const Made m = make(false);
             // This build replaces the marker text with a real book, which `set` is then pointed
             // at in place of a project.
             EXPECT_EQ(Run({"build", m.project, "--stub", stub, "--language", languageEmpty}).status, 0);
             return std::pair {std::vector<std::string> {"set", m.book, "title=T"}, m.book};
         },
         "is a compiled book, not a project"},
        {"book with an empty language file, files",
         [&] {
             const Made m = make(false);
             EXPECT_EQ(Run({"build", m.project, "--stub", stub, "--language", languageEmpty}).status, 0);
             return std::pair {std::vector<std::string> {"files", m.book, "exclude", "pic.png"}, m.book};
         },
         "is a compiled book, not a project"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [args, watched] = c.setUp();
        if (c.needsNonRoot && root)
            continue; // root reads a file of mode 000 all the same: nothing to refuse
        // Read after the set-up and before the command, so the changes that make the case are not
        // taken for damage done by the command.
        const std::string before = test::ReadText(watched);
        // Two empty texts would compare equal and prove nothing, so there must be something to
        // lose.
        ASSERT_FALSE(before.empty());
        const test::CliResult r = Run(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        EXPECT_EQ(test::ReadText(watched), before) << "left as it was";
    }

    // A book with an empty language file still reads as a book where reading is all.
    const Made m = make(false);
    ASSERT_EQ(Run({"build", m.project, "--stub", stub, "--language", languageEmpty}).status, 0);
    // Taken before `get` and `info`, to show at the end that neither writes to the book it reads.
    const std::string bookBytes = test::ReadText(m.book);
    const test::CliResult got = Run({"get", m.book, "output"});
    EXPECT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out, m.book + "\n");
    EXPECT_NE(Run({"info", m.book}).out.find("book"), std::string::npos);
    EXPECT_EQ(test::ReadText(m.book), bookBytes);
}

// A book built earlier under any name is named and left unticked by `new`,
// and a ticked one is left out of the next build with a note.
TEST_F(CliErrors, CompiledBooksInTheFolderAreNamedAndLeftOut)
{
    ASSERT_EQ(Run({"build", project, "--stub", stub}).status, 0);
    // Copied in after the fixture's project was made, so it is the second project, created next,
    // that comes across the book.
    std::filesystem::copy_file(book, source + "/Altes Buch");
    const std::string other = dir / "q.ebp";
    test::CliResult r = Run({"new", source, "-o", other});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: \"" + source + "/Altes Buch\" is a compiled book; it is listed but not included"),
              std::string::npos)
        << r.err;
    r = Run({"files", other, "--list"});
    // The list gives the path in lower case, while the notes use the name as it is on disk. The
    // `include` below is given the disk's spelling and must still find the entry.
    EXPECT_NE(r.out.find("\n- - -    altes buch\n"), std::string::npos) << r.out;

    ASSERT_EQ(Run({"files", other, "include", "Altes Buch"}).status, 0);
    r = Run({"build", other, "--stub", stub, "-o", book});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: The file \"" + source + "/Altes Buch\" is a compiled book; it is left out of the book"),
              std::string::npos)
        << r.err;
    // Position 0 means the output starts with this line; the note about the left-out book goes to
    // the error output.
    EXPECT_EQ(r.out.find("Built " + book + " (6 files"), 0u) << r.out;
}

// One link to nothing among the pages: Auto TOC names it and builds the
// table around it; the build then refuses it by name; the check reports it.
TEST_F(CliErrors, ALinkToNothingIsNamedByAutoTocBuildAndCheck)
{
    const std::string link = source + "/Chapter1/Gone.html";
    // The name ends in .html, so Auto TOC takes the link for a page and tries to read a title from
    // it.
    std::filesystem::create_symlink(dir / "nowhere.html", link);
    const std::string other = dir / "q.ebp";
    test::CliResult r = Run({"new", source, "-o", other, "--auto-toc", "--output", book});
    // An unreadable page costs only its title, so `new` warns and still succeeds.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: cannot read \"" + link + "\"; its entry is titled with its file name"),
              std::string::npos)
        << r.err;
    r = Run({"toc", other});
    EXPECT_NE(r.out.find("    Gone.html | chapter1\\gone.html\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Intro | chapter1\\intro.htm"), std::string::npos) << "the pages after it have their titles";

    r = Run({"toc", other, "--auto"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cannot read \"" + link + "\""), std::string::npos) << r.err;

    r = Run({"build", other, "--stub", stub});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("\"" + link + "\" is a symbolic link to \"" + dir / "nowhere.html" + "\""), std::string::npos)
        << r.err;
    // No book was built earlier in this test, so a file here could only come from the refused
    // build.
    EXPECT_FALSE(FileExists(book));

    r = Run({"check", other, "--no-cache"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("missing-file (error, 1)"), std::string::npos) << r.out;
    // The check prints its finding on the standard output with the path relative to the source
    // folder, where the build's error gave the full path.
    EXPECT_NE(r.out.find("\"Chapter1/Gone.html\" is a symbolic link to \"" + dir / "nowhere.html" + "\""),
              std::string::npos)
        << r.out;
}

} // namespace
} // namespace folivo
