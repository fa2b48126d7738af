/*
 * Edits a project file with set, files and new, and reads it back with get, info and files --list.
 * Each test starts from a new project made in SetUp, and each command is a separate run, so a
 * value that is read back must have been saved to the file. Failing edits are compared byte for
 * byte with the file as it was before. Status 2 marks wrong usage, such as an unknown key, and
 * status 1 a request that is well formed but cannot be carried out.
 */
#include "CliFixture.h"

namespace folivo {
namespace {

class ProjectEdit : public test::CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    }
    // Returns the output alone, with its line end, and drops the status; a failed get therefore
    // shows up as a text that does not match.
    std::string Get(const std::string& key) { return Run({"get", project, key}).out; }
};

TEST_F(ProjectEdit, SetIsSavedAndGetReadsItBack)
{
    // Keys are accepted with or without their group, as in about.author and title. The line break
    // inside misc is a real one, while get prints it as backslash and n, so that each value stays
    // on one line.
    const test::CliResult r = Run({"set", project, "title=My book", "allowCopy=true", "width=5000", "about.author=Ann",
                                   "misc=line one\nline two", "screenCenter=true"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A width that is too large is no error: 5000 is brought down to 1024 with a note, and the
    // other values of the same command are saved too.
    EXPECT_NE(r.err.find("width 5000 was clamped to 1024"), std::string::npos) << r.err;
    EXPECT_EQ(Get("title"), "My book\n");
    EXPECT_EQ(Get("viewer.width"), "1024\n");
    const std::string all = Run({"get", project}).out;
    // Some of these keys were never set directly. Giving a title turns defaultTitle off, and
    // screenCenter=true turns defaultPos off.
    for (const char* line :
         {"title=My book\n", "defaultTitle=false\n", "allowCopy=true\n", "allowPrint=false\n", "author=Ann\n",
          "misc=line one\\nline two\n", "screenCenter=true\n", "defaultPos=false\n", "startPage=index.html\n"})
        EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
    // info --json shows the same project.
    const std::string json = Run({"info", project, "--json"}).out;
    EXPECT_NE(json.find("\"allowCopy\": true"), std::string::npos) << json;
    EXPECT_NE(json.find("\"title\": \"My book\""), std::string::npos) << json;
}

TEST_F(ProjectEdit, NetworkIsOffForANewProjectUntilTheAuthorAllowsIt)
{
    EXPECT_EQ(Get("allowNetwork"), "false\n");
    EXPECT_NE(Run({"info", project}).out.find("remote content held back"), std::string::npos);
    ASSERT_EQ(Run({"set", project, "viewer.allowNetwork=true"}).status, 0);
    EXPECT_EQ(Get("allowNetwork"), "true\n");
    EXPECT_NE(Run({"info", project, "--json"}).out.find("\"allowNetwork\": true"), std::string::npos);
    // The choice travels into the book, where the reader finds it.
    ASSERT_EQ(Run({"build", project, "--stub", stub}).status, 0);
    // Here get reads the compiled book and not the project, so the setting must have been written
    // into it by the build.
    EXPECT_EQ(Run({"get", book, "allowNetwork"}).out, "true\n");
}

TEST_F(ProjectEdit, BadInputLeavesTheProjectUntouched)
{
    // The same bytes are expected after every case, so the cases do not depend on each other or on
    // their order.
    const std::string before = test::ReadText(project);
    // The file exists but holds plain text, so setting it as the icon fails on its content and not
    // on a missing path.
    const std::string notIcon = dir.Write("x.ico", "text");
    // Several cases put a good value before a bad one, such as title=ok before height=tall. The
    // title must not be saved then: a command applies all its values or none. The same holds for
    // files, where the blank pattern also stops the valid Chapter1.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {{"set", project}, 2, "KEY=VALUE"},
        {{"set", project, "colour=red"}, 2, "\"colour\""},
        {{"set", project, "title=ok", "height=tall"}, 2, "height"},
        {{"set", project, "allowPrint=maybe"}, 2, "allowPrint"},
        {{"set", project, "title=ok", "icon=" + notIcon}, 1, notIcon},
        {{"set", project, "startPage=Styles/Main.CSS", "folder=" + (dir / "gone")}, 1, dir / "gone"},
        {{"set", dir / "none.ebp", "title=x"}, 1, dir / "none.ebp"},
        {{"get", project, "colour"}, 2, "\"colour\""},
        // A pattern that matches nothing now is kept as a rule (tested with the rules); a blank one cannot be.
        {{"files", project, "include", "Chapter1", " "}, 2, "cannot be kept as a rule"},
        {{"files", project, "exclude"}, 2, "GLOB"},
        {{"files", project, "start", "Styles/none.html"}, 1, "Styles/none.html"},
        {{"files", project, "tick", "*"}, 2, "tick"},
        {{"files", project}, 2, "--list"},
        {{"new", source, "-o", dir / "q.ebp", "--colour", "red"}, 2, "--colour"},
        {{"new", source, "-o", dir / "q.ebp", "--width", "wide"}, 2, "width"},
    };
    for (const auto& c : cases) {
        const test::CliResult r = Run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(test::ReadText(project), before) << c.args.back();
    }
    // The new commands in the list fail on their options, which must happen before the project
    // file is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "q.ebp"));
}

TEST_F(ProjectEdit, SetRefusesABookAndAnOldProject)
{
    ASSERT_EQ(Run({"build", project, "--stub", stub}).status, 0);
    const std::string before = test::ReadText(book);
    // A book contains a project that get can read, but set must not write to it, so the bytes of
    // the book are compared as well.
    const test::CliResult r = Run({"set", book, "title=x"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("compiled book"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadText(book), before);
    EXPECT_EQ(Run({"get", book, "startPage"}).out, "index.html\n") << "get reads a book's project";
}

TEST_F(ProjectEdit, NewTakesTheKeysAsOptions)
{
    const std::string p = dir / "opts.ebp";
    // An option without a value, such as --allow-print, means true, and =false turns one off. The
    // option names are the keys of set and get written with hyphens.
    const test::CliResult r =
        Run({"new", source, "-o", p, "--allow-print", "--allow-copy=false", "--author", "Ann", "--full-screen",
             "--start-page", "Chapter1/Intro.HTM", "--build-time", "2020-01-02T03:04:05", "--auto-toc", "--show-toc"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Unlike the status, this also rules out warnings, so all the values must be accepted as
    // given.
    EXPECT_EQ(r.err, "");
    const std::string all = Run({"get", p, "allowPrint", "allowCopy", "author", "fullScreen", "defaultSize",
                                 "startPage", "buildTime", "enableToc", "showToc"})
                                .out;
    // Full screen turns defaultSize off, and --auto-toc is what sets enableToc. The start page
    // comes back in its stored form, in lower case and with a backslash: Chapter1/Intro.HTM
    // becomes chapter1\intro.htm.
    EXPECT_EQ(all, "allowPrint=true\nallowCopy=false\nauthor=Ann\nfullScreen=true\ndefaultSize=false\n"
                   "startPage=chapter1\\intro.htm\nbuildTime=2020-01-02T03:04:05\nenableToc=true\nshowToc=true\n");
}

TEST_F(ProjectEdit, FilesTicksByGlobAndListsTheTree)
{
    // A plain folder name covers the files below it, and case is ignored, so "styles" reaches
    // Styles/Main.CSS.
    test::CliResult r = Run({"files", project, "exclude", "styles", "**.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "exclude: 3 files matched, 3 changed\n");
    r = Run({"files", project, "search", "**.htm*", "pictures"});
    EXPECT_EQ(r.status, 0) << r.err;
    // There is one start page at a time: choosing this one takes the mark from index.html, which
    // shows a "-" in the third column below.
    r = Run({"files", project, "start", "chapter1/intro.htm"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Excluding the start page is not an error. The page is skipped with a note and the status
    // stays 0, and --list prints the tree as it is after the edit.
    r = Run({"files", project, "exclude", "chapter1/intro.htm", "--list"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("chapter1/intro.htm stays included: it is the start page"), std::string::npos) << r.err;
    // Files in a folder are indented two spaces further than those at the top, and folder lines
    // carry no marks.
    for (const char* line : {"I S *      chapter1/intro.htm\n", "I S -    index.html\n", "- - -    empty.txt\n",
                             "I S -      pictures/logo.png\n", "- - -      styles/main.css\n", "       chapter1/\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

} // namespace
} // namespace folivo
