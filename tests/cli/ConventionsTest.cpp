/*
 * Holds the program to its manners at the command line: exit status, exact wording, letter case,
 * terminal drawing, books that repeat byte for byte, and documents that agree with --help. The
 * fixture runs `new` before a test's body, so a project with its output path set is ready.
 * Commands go through Run, except that the terminal test forks onto a pseudo-terminal. The
 * document test parses help text and looks its names up in the manual page and the README.
 */
#include "CliFixture.h"

#include <fcntl.h>
#include <pty.h>
#include <regex>
#include <sstream>
#include <termios.h>

namespace folivo {
namespace {

using test::ReadText;

class CliConventions : public test::CliFixture {
protected:
    void SetUp() override
    {
        // The base must go first, since it fills in the paths and writes the folder that `new`
        // reads. A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs
        // against a project that was not made.
        CliFixture::SetUp();
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    }
};

// Wrong usage is one line on standard error, "folivo-cli: " first, the words
// as given and the nearest name the program has; status 2, nothing written.
TEST_F(CliConventions, UsageErrorsAreOneLineNamingWhatWasMeant)
{
    // `line` leaves out the program prefix and the line end, which the loop adds. An unknown
    // option is reported without its value: --thread=4 is named as --thread. A mistyped key sends
    // the reader to `set --help`, even from `get`, because the keys are listed there.
    const struct {
        std::vector<std::string> args;
        std::string line; // the whole of standard error
    } cases[] = {
        {{}, "a command is needed (folivo-cli --help lists the commands)"},
        {{"biuld", project}, "unknown command biuld; did you mean build? (folivo-cli --help lists the commands)"},
        {{"frobnicate"}, "unknown command frobnicate (folivo-cli --help lists the commands)"},
        {{"--lgo", "x", "info", project},
         "unknown option --lgo; did you mean --log? (folivo-cli --help lists the commands)"},
        {{"info", project, "--jsn"},
         "info: unknown option --jsn; did you mean --json? (folivo-cli info --help lists its options)"},
        {{"build", project, "--thread=4"},
         "build: unknown option --thread; did you mean --threads? (folivo-cli build --help lists its options)"},
        {{"new", source, "-o", dir / "q.ebp", "--titel", "T"},
         "new: unknown option --titel; did you mean --title? (folivo-cli new --help lists its options)"},
        {{"info", project, "one", "two", "three"},
         "info: unexpected arguments one two three (folivo-cli info --help lists its options)"},
        {{"get", project, "widht"},
         "Unknown key \"widht\"; did you mean width? (folivo-cli set --help lists the keys)"},
        {{"set", project, "viewer.widht=3"},
         "Unknown key \"viewer.widht\"; did you mean viewer.width? (folivo-cli set --help lists the keys)"},
        {{"set", project, "start=index.html"},
         "Unknown key \"start\"; did you mean startPage? (folivo-cli set --help lists the keys)"},
        {{"files", project, "exlude", "*.txt"},
         "files: ACTION: exlude is not one of include, exclude, search, nosearch, start; did you mean exclude? "
         "(folivo-cli files --help lists its options)"},
        {{"new", source}, "new: --project is required (folivo-cli new --help lists its options)"},
        {{"new", source, "--projet", project},
         "new: unknown option --projet; did you mean --project? (folivo-cli new --help lists its options)"},
    };
    const std::string before = ReadText(project);
    for (const auto& c : cases) {
        std::string given;
        for (const std::string& a : c.args)
            given += a + " ";
        const test::CliResult r = Run(c.args);
        EXPECT_EQ(r.status, 2) << given;
        EXPECT_EQ(r.err, "folivo-cli: " + c.line + "\n") << given;
        EXPECT_EQ(r.out, "") << given;
    }
    EXPECT_EQ(ReadText(project), before);
    EXPECT_FALSE(FileExists(dir / "q.ebp"));
}

// Words are matched without regard to case, but replies use the program's own spelling: startpage
// is answered as startPage. Values differ by kind: the title Loud keeps its capital, while a page
// path comes back in its book form, so Chapter1/Intro.HTM reads chapter1\intro.htm.
TEST_F(CliConventions, CommandsOptionsKeysAndWordsTakeAnyLetterCase)
{
    test::CliResult r = Run({"INFO", project, "--JSON"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.front(), '{');

    ASSERT_EQ(Run({"Set", project, "StartPage=Chapter1/Intro.HTM", "VIEWER.TITLE=Loud", "allownetwork=true"}).status,
              0);
    r = Run({"get", project, "startpage", "Title", "AllowNetwork"});
    EXPECT_EQ(r.out, "startPage=chapter1\\intro.htm\ntitle=Loud\nallowNetwork=true\n") << r.err;

    r = Run({"files", project, "EXCLUDE", "empty.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "exclude: 1 files matched, 1 changed\n");

    const std::string other = dir / "q.ebp";
    r = Run({"NEW", source, "-O", other, "--Start-Page", "Chapter1/Intro.HTM", "--TITLE", "T"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Run({"get", other, "startPage"}).out, "chapter1\\intro.htm\n");
}

// Both lines are compared in full, so a new release number or notice has to be entered here as
// well.
TEST_F(CliConventions, VersionNamesTheProgramAndItsRelease)
{
    const test::CliResult r = Run({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "folivo-cli 2.1 (Folivo)\nCopyright (C) 2026 Tarnel Software\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CliConventions, NewReplacesAProjectOnlyWhenToldAndCallsAFileNoFolder)
{
    // The title marks this project: a refused `new` must leave it in place, and a forced one must
    // lose it.
    ASSERT_EQ(Run({"set", project, "title=Kept"}).status, 0);
    const std::string before = ReadText(project);
    test::CliResult r = Run({"new", source, "-o", project});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folivo-cli: \"" + project + "\" already exists; nothing was written (--force replaces it)\n");
    EXPECT_EQ(ReadText(project), before);

    r = Run({"new", source, "-o", project, "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Asked for one key, `get` prints the bare value, so an empty title is just a line end; asked
    // for several, it prints key=value lines.
    EXPECT_EQ(Run({"get", project, "title"}).out, "\n");

    const std::string page = source + "/index.html";
    r = Run({"new", page, "-o", dir / "q.ebp"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folivo-cli: The source folder \"" + page + "\" is a file, not a folder; nothing was changed\n");
    EXPECT_FALSE(FileExists(dir / "q.ebp"));
}

// What a build writes to a terminal, as the terminal receives it (no line
// ending translation), with TERM as given.
std::string BuildOnTerminal(const std::vector<std::string>& args, const char* term)
{
    // cfmakeraw turns off output processing, so a line feed from the program is not passed on as
    // \r\n. Without that the plain runs would contain a '\r' and look like a drawn bar to the
    // caller.
    termios raw {};
    ::cfmakeraw(&raw);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, &raw, nullptr);
    if (pid == 0) {
        if (term)
            ::setenv("TERM", term, 1);
        else
            ::unsetenv("TERM");
        std::vector<std::string> all = {test::kCliPath};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        // execv needs the closing null pointer and returns only when it fails; the child then
        // leaves with 127 through _exit, which skips the exit handlers copied from the test
        // process.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string seen;
    char buffer[4096];
    // Reading comes before waiting, since a child that fills the terminal's buffer would block and
    // not end. When the child closes its side, Linux reports an error (EIO) and not an end of
    // file, so the loop stops on either.
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
        seen.append(buffer, size_t(n));
    ::close(master);
    EXPECT_EQ(test::WaitForExit(pid), 0) << seen;
    return seen;
}

TEST_F(CliConventions, TheProgressBarDrawsOnlyOnATerminalThatCanShowIt)
{
    const std::vector<std::string> build = {"build", project, "--stub", stub};
    const auto drawn = [](const std::string& text) {
        return text.find('\r') != std::string::npos || text.find('\x1b') != std::string::npos;
    };
    const std::string xterm = BuildOnTerminal(build, "xterm");
    EXPECT_TRUE(drawn(xterm)) << "a terminal draws the bar: " << xterm;
    // A null term removes TERM from the child's environment. The cast gives both list elements the
    // type const char*, without which the list's type could not be deduced.
    for (const char* term : {"dumb", static_cast<const char*>(nullptr)}) {
        const std::string plain = BuildOnTerminal(build, term);
        EXPECT_FALSE(drawn(plain)) << (term ? term : "no TERM") << ": " << plain;
        EXPECT_EQ(plain.find("Built " + book), 0u) << plain;
    }
    const test::CliResult piped = Run(build);
    EXPECT_FALSE(drawn(piped.out + piped.err));
}

// A project and its folder copied to two places build the same book, byte
// for byte, from the .ebp and from its JSON form; each book opens as the
// project of the place it lies in.
TEST_F(CliConventions, TwoCheckoutsBuildTheSameBook)
{
    namespace fs = std::filesystem;
    // Build time and book id are fixed before the export, so the project and its JSON form carry
    // the same values into both books.
    test::CliResult r = Run({"set", project, "buildTime=2026-05-01", "bookId={5f0d1c2e-7a41-4c8e-9b3d-2e6f4a9c1b70}"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Run({"export", project, "-o", dir / "p.json"}).status, 0);
    const test::TempDir elsewhere;
    const std::string second = elsewhere / "deeper/checkout";
    fs::create_directories(second);
    // The copy is taken before the first build, while `out` holds no book yet, so the second book
    // can only come from the second build.
    for (const char* item : {"book", "out", "p.json"})
        fs::copy(dir / item, second + "/" + item, fs::copy_options::recursive);
    // No -o is passed: the output path comes from the project itself, and for the copy it has to
    // resolve below `second`.
    const auto built = [&](const std::string& from, const std::string& bookPath) {
        const test::CliResult r = Run({"build", from, "--stub", stub});
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadText(bookPath);
    };
    const std::string fromProject = built(project, book);
    const std::string fromJson = built(second + "/p.json", second + "/out/Book");
    ASSERT_FALSE(fromProject.empty());
    // A plain comparison keeps two whole binary books out of the failure message, where EXPECT_EQ
    // would print them.
    EXPECT_TRUE(fromProject == fromJson) << "the same bytes";
    EXPECT_EQ(fromJson.find(second), std::string::npos);
    EXPECT_EQ(fromJson.find(dir.Folder()), std::string::npos);

    // `get` answers with full paths worked out from where the book lies, while `info` below shows
    // the folder relative to it, as ./book/.
    r = Run({"get", second + "/out/Book", "folder", "output"});
    EXPECT_EQ(r.out, "folder=" + second + "/book/\noutput=" + second + "/out/Book\n") << r.err;
    r = Run({"files", second + "/out/Book", "--list"});
    EXPECT_NE(r.out.find("eBook: " + second + "/book/\n"), std::string::npos) << r.out;
    r = Run({"info", second + "/out/Book"});
    EXPECT_NE(r.out.find("Source folder:     ./book/\n"), std::string::npos) << r.out;
    // The book's own project builds again where it lies.
    r = Run({"build", second + "/out/Book", "--stub", stub, "-o", second + "/Again"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("Built " + second + "/Again (6 files"), 0u) << r.out;
}

// --help, the manual page and the README name the same commands, options
// and keys.
class CliDocuments : public CliConventions {
protected:
    static std::string ManualText()
    {
        std::string text = ReadText(FOLIVO_SOURCE_DIR "/docs/man/folivo-cli.1");
        // Font switches such as \fB go, and \- becomes a plain hyphen, so \fB\-\-json\fR reads
        // --json and can be searched for as it is typed.
        text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
        return std::regex_replace(text, std::regex(R"(\\-)"), "-");
    }

    // The entries of a help section ("Options:", "Commands:"), each as its
    // names: {"-o", "--project"}, {"--json"}, {"build"}.
    std::vector<std::vector<std::string>> Column(const std::vector<std::string>& args, const std::string& section)
    {
        const test::CliResult r = Run(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::vector<std::string>> entries;
        std::istringstream lines(r.out);
        bool inside = false;
        // An entry stands exactly two spaces in; a deeper continuation line fails at its third
        // character. For `-o,--project` group 1 is -o and group 2 is --project.
        static const std::regex entry(R"(^  (?:(-\w),)?(-?-?[a-z][a-z-]*))");
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] != ' ')
                inside = line == section + ":";
            std::smatch m;
            if (!inside || !std::regex_search(line, m, entry))
                continue;
            // The long name goes in first, and the caller relies on front() being that one for its
            // messages and for the --help and key checks.
            entries.push_back({m[2]});
            if (m[1].matched)
                entries.back().push_back(m[1]);
        }
        return entries;
    }

    // Whether the text names the option by one of its names, as a word.
    static bool Names(const std::string& text, const std::vector<std::string>& names)
    {
        // Hyphens and letters count as part of a word, so neither --out nor -o is found inside
        // --output. One matching name is enough.
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
            return std::regex_search(text, std::regex("(^|[^-A-Za-z])" + name + "([^-A-Za-z]|$)"));
        });
    }

    // A command's entry in the manual page: from its line (after .TP or
    // .TQ) to the next entry.
    static std::string ManualEntry(const std::string& manual, const std::string& command)
    {
        std::smatch m;
        if (!std::regex_search(manual, m, std::regex("\n\\.T[PQ]\n\\.(BI|BR|B) \"?" + command + "[ \"\n]")))
            return {};
        // The match opens with the five characters of a line end, .TP or .TQ, and another line
        // end; stepping over them keeps the entry's own tag from being taken for the next one.
        const size_t from = size_t(m.position(0)) + 5;
        // find gives npos, the largest size_t, when a mark is absent, so min picks the nearer mark
        // and the last entry runs to the end of the text. A .TQ does not end an entry.
        const size_t to = std::min(manual.find("\n.TP", from), manual.find("\n.SH", from));
        return manual.substr(from, to - from);
    }

    // The README's synopsis lines of a command.
    static std::string Synopsis(const std::string& readme, const std::string& command)
    {
        std::string lines;
        std::istringstream in(readme);
        // The space after the command keeps out a longer name with the same beginning; a command
        // without arguments must make up the whole line.
        for (std::string line; std::getline(in, line);)
            if (line.starts_with("folivo-cli " + command + " ") || line == "folivo-cli " + command)
                lines += line + "\n";
        return lines;
    }
};

TEST_F(CliDocuments, HelpManualAndReadmeNameTheSameThings)
{
    const std::string manual = ManualText();
    // The README's command line section, up to the desktop program's.
    std::string readme = ReadText(FOLIVO_SOURCE_DIR "/README.md");
    const size_t section = readme.find("\n## Command line\n");
    ASSERT_NE(section, std::string::npos);
    // The search starts one past the heading so as not to find it again. If no section follows,
    // the length still covers the rest and substr stops at the end.
    readme = readme.substr(section, readme.find("\n## ", section + 1) - section);
    const auto commands = Column({"--help"}, "Commands");
    // The lower bounds here and on the keys catch a help text the patterns no longer fit; with
    // empty lists the loops below would pass without checking a thing.
    ASSERT_GE(commands.size(), 13u);
    std::set<std::string> keys;
    const std::string setHelp = Run({"set", "--help"}).out;
    static const std::regex key(R"(\n  ([a-z][A-Za-z]+) )");
    for (auto it = std::sregex_iterator(setHelp.begin(), setHelp.end(), key); it != std::sregex_iterator(); ++it)
        keys.insert((*it)[1]);
    ASSERT_GE(keys.size(), 30u);
    for (const std::string& k : keys) {
        EXPECT_TRUE(std::regex_search(manual, std::regex("\n\\.BR? " + k + "[ \n]")))
            << "the manual page lacks the key " << k;
        EXPECT_NE(readme.find("`" + k + "`"), std::string::npos) << "the README lacks the key " << k;
    }
    // An option of `new` spelt from a key is documented as the key.
    const auto fromKey = [&](const std::string& option) {
        std::string k;
        // Starting at 2 skips the leading hyphens; a later hyphen is dropped and the next letter
        // raised, so --start-page becomes startPage.
        for (size_t i = 2; i < option.size(); ++i)
            k += option[i] == '-' && i + 1 < option.size() ? char(std::toupper(option[++i])) : option[i];
        return keys.count(k) > 0;
    };
    for (const auto& option : Column({"--help"}, "Options")) {
        EXPECT_TRUE(Names(manual, option)) << "the manual page lacks " << option.front();
        EXPECT_TRUE(Names(readme, option)) << "the README lacks " << option.front();
    }
    for (const auto& entry : commands) {
        const std::string& command = entry.front();
        // A command's own options must stand in its own entry and synopsis, while the global ones
        // above may be named anywhere in the text.
        const std::string text = ManualEntry(manual, command);
        const std::string synopsis = Synopsis(readme, command);
        EXPECT_FALSE(text.empty()) << "the manual page lacks the command " << command;
        EXPECT_FALSE(synopsis.empty()) << "the README's synopsis lacks the command " << command;
        for (const auto& option : Column({command, "--help"}, "Options")) {
            if (option.front() == "--help" || (command == "new" && fromKey(option.front())))
                continue;
            EXPECT_TRUE(Names(text, option)) << "the manual page's " << command << " lacks " << option.front();
            EXPECT_TRUE(Names(synopsis, option))
                << "the README's synopsis of " << command << " lacks " << option.front();
        }
    }
}

} // namespace
} // namespace folivo
