/*
 * Builds a book as a web help folder by running folivo-cli as a child process, then compares its
 * exit status, its messages and the files it leaves on disk. Before each test the fixture makes a
 * fresh project from the source folder, and the tests hand that project to build with --format
 * web. The runs within a test share one output folder, so their order matters: the first build
 * fills it and the later ones meet it full.
 */
#include "CliFixture.h"

#include <fstream>
#include <sstream>

namespace folivo {
namespace {

class CliWebHelp : public test::CliFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base SetUp, so the base one runs only because it is called
        // here.
        CliFixture::SetUp();
        ASSERT_EQ(Run({"new", source, "-o", project, "--auto-toc"}).status, 0);
        // Only a name so far: the first successful build has to create the folder.
        site = dir / "site";
    }
    std::string site;
};

TEST_F(CliWebHelp, WritesTheBooksFilesAndTheHelp)
{
    test::CliResult r = Run({"build", project, "--format", "web", "-o", site});
    ASSERT_EQ(r.status, 0) << r.err;
    // Position 0 means the output must begin with this text; the index size after it is left open.
    EXPECT_EQ(r.out.find("Wrote the web help " + site + "/help.html (6 files, 3 pages searchable, index "), 0u)
        << r.out;
    EXPECT_NE(test::ReadText(site + "/help.html").find(">TOC</button>"), std::string::npos); // the current language
    // Compared as sets, so order does not matter, but one file too many fails just as one too few
    // does.
    std::set<std::string> expected;
    for (const auto& [name, content] : files)
        expected.insert(name);
    for (const char* own : {"help.html", "_folivo/help.js", "_folivo/help.css", "_folivo/search-index.js"})
        expected.insert(own);
    EXPECT_EQ(FilesBelow(site), expected);

    // A folder in use is refused and kept, with the way out named.
    r = Run({"build", project, "--format", "web", "-o", site});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folivo-cli: The folder \"" + site +
                         "\" is not empty; nothing was written (give --force to replace it)\n");
    EXPECT_EQ(FilesBelow(site), expected);
    // Even with --force the wrong option must stop the run before the folder is touched.
    r = Run({"build", project, "--format", "web", "-o", site, "--force", "--stub", stub});
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_EQ(r.err, "folivo-cli: build: --stub is for the book program; --format web has no reader in it\n");
    EXPECT_EQ(FilesBelow(site), expected);
    // The same command without --stub succeeds, and silently on the error stream.
    r = Run({"build", project, "--format", "web", "-o", site, "--force"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
}

TEST_F(CliWebHelp, UsageFaults)
{
    test::CliResult r = Run({"build", project, "--format", "web"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folivo-cli: --format web needs the folder to write, given with -o\n");
    r = Run({"build", project, "--format", "pdf", "-o", site});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--format"), std::string::npos) << r.err;
    r = Run({"build", project, "--format", "web", "-o", site, "--language", dir / "none.ini"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folivo-cli: The language file \"" + dir / "none.ini" + "\" does not exist\n");
    // Over the book's own folder, never.
    r = Run({"build", project, "--format", "web", "-o", source, "--force"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("holds \"" + source + "/"), std::string::npos) << r.err;
    EXPECT_EQ(FilesBelow(source).size(), files.size());
    // Nor over the folder of the project file and the book.
    r = Run({"build", project, "--format", "web", "-o", dir.Path() + "/", "--force"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("holds \""), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(project));
    // Two of the refused runs were given this folder, and neither may have created it.
    EXPECT_FALSE(std::filesystem::exists(site));
}

} // namespace
} // namespace folivo
