#include "CliFixture.h"

#include <sys/stat.h>

namespace folivo {
namespace {

class CliErrors : public test::CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        ASSERT_EQ(Run({"new", source, "-o", project, "--output", book}).status, 0);
    }
};

TEST_F(CliErrors, UsageHelpAndFailuresHaveTheirExitStatus)
{
    const std::string notJpeg = dir.Write("fake.jpg", "plain text");
    const std::string gif = dir.Write("pic.gif", "GIF89a");
    const std::string damaged = dir.Write("damaged.ebp", std::string(300, 'x'));
    const std::string cut = dir.Write("cut.ebp", test::ReadText(project).substr(0, 900));
    const struct {
        std::vector<std::string> args;
        int status;
        std::string says; // in the error output; empty: anything
    } cases[] = {
        {{}, 2, "subcommand"},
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
        if (c.status == 1) {
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one message: " << r.err;
        }
    }
    // Nothing was written by any of them.
    EXPECT_FALSE(FileExists(dir / "q.ebp"));
    EXPECT_FALSE(FileExists(book));
    EXPECT_TRUE(FilesBelow(dir / "out").empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "x"));
    EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));

    for (const std::vector<std::string>& help : {std::vector<std::string> {"--help"}, {"build", "--help"}}) {
        const test::CliResult r = Run(help);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find("Usage"), std::string::npos) << r.out;
    }
}

TEST_F(CliErrors, VanishedSourceFolderAndUnwritableOutputWriteNothing)
{
    dir.Write("out/Book", "EARLIER");
    std::filesystem::rename(source, dir / "moved");
    test::CliResult r = Run({"build", project, "--stub", stub});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(source), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadText(book), "EARLIER");
    EXPECT_EQ(FilesBelow(dir / "out"), std::set<std::string> {"Book"});
    std::filesystem::rename(dir / "moved", source);

    // A folder nobody may write to; root may write anywhere but in /sys.
    const bool root = ::geteuid() == 0;
    const std::string target = root ? "/sys/Book" : book;
    ::chmod((dir / "out").c_str(), 0555);
    r = Run({"build", project, "--stub", stub, "-o", target});
    ::chmod((dir / "out").c_str(), 0755);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadText(book), "EARLIER");
    EXPECT_EQ(FilesBelow(dir / "out"), std::set<std::string> {"Book"});
}

} // namespace
} // namespace folivo
