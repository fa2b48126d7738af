// folivo-cli build --format epub: the whole path through the program.

#include "CliFixture.h"

#include <filesystem>

namespace folivo::test {
namespace {

using CliEpub = CliFixture;

TEST_F(CliEpub, BuildsAnEpubBesideTheBookAndStopsOnTheCheckErrorsUnlessForced)
{
    ASSERT_EQ(Run({"new", source, "-o", project, "--output", book, "--auto-toc"}).status, 0);
    // The format name is taken without regard to case: "EPUB" here and "epub" below choose the
    // same output.
    CliResult r = Run({"build", project, "--format", "EPUB"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string epub = book + ".epub";
    // rfind with position 0 can match only at the start, so this is a starts-with test that leaves
    // open whatever follows the file count.
    EXPECT_EQ(r.out.rfind("Built " + epub + " (6 files, ", 0), 0u) << r.out;
    const std::string bytes = ReadText(epub);
    // A zip file opens with a local header of 30 fixed bytes, then the entry name and its data.
    // "mimetype" (8) and "application/epub+zip" (20) make the 28 bytes read here, which sit
    // together only when that entry comes first, is stored uncompressed and has no extra field.
    EXPECT_EQ(bytes.substr(30, 28), "mimetypeapplication/epub+zip");
    EXPECT_FALSE(std::filesystem::exists(book)) << "no book program is built";

    // The page changes on disk while the project stays as it was, so the dead link has to be found
    // during the build.
    dir.Write("book/index.html", "<title>Start</title><a href=gone.html>gone</a>");
    const std::string named = dir / "out/Named.epub";
    r = Run({"build", project, "--format", "epub", "-o", named});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing-target"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was built (--force builds the EPUB all the same)"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(named));
    r = Run({"build", project, "--format", "epub", "-o", named, "--force"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("note: 1 reference to a file that is not in the EPUB was left out"), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::exists(named));
}

TEST_F(CliEpub, RefusesTheBookProgramsOptionsAndAnUnknownFormat)
{
    ASSERT_EQ(Run({"new", source, "-o", project}).status, 0);
    // Status 2 stands for wrong usage. The third case gives no --format, which shows that the book
    // program is the default and that --force does not apply to it.
    const struct {
        std::vector<std::string> Args;
        const char* Error;
    } cases[] = {
        {{"build", project, "--format", "epub", "--stub", stub}, "--stub is for the book program"},
        {{"build", project, "--format", "epub", "--key", "k"}, "--key is for the book program"},
        {{"build", project, "--force", "--stub", stub}, "--force is for --format epub"},
        {{"build", project, "--format", "pdf"}, "pdf"},
    };
    for (const auto& c : cases) {
        const CliResult r = Run(c.Args);
        EXPECT_EQ(r.status, 2) << c.Error << ": " << r.err;
        EXPECT_NE(r.err.find(c.Error), std::string::npos) << r.err;
    }
}

} // namespace
} // namespace folivo::test
