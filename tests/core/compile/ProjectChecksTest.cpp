/*
 * Tests the checks made on project inputs before a compile, and the texts of the errors they
 * raise. Outcome runs one check and turns its exception into a string with a kind in front, so
 * tables of cases can compare results as plain text. FindCompileProblem does not throw: it returns
 * an optional holding a problem code and a message. Its test therefore spoils a fresh copy of good
 * inputs for each fault and looks at both parts.
 */
#include "book/ProjectChecks.h"

#include "CompileFixture.h"
#include "TestJpeg.h"
#include "io/Error.h"

namespace folivo {
namespace {

using test::AsBytes;

// Tests that need files on disk use this fixture. The path length test needs none and uses plain
// TEST under the other suite name, because GoogleTest does not allow TEST and TEST_F in one suite.
class ProjectChecksTest : public test::CompileFixture {};

// The error a check raises, as "kind: message"; "ok" when it raises none.
template <class F>
std::string Outcome(F&& check)
{
    // Handlers are tried from top to bottom, so the general Error comes last; placed first, it
    // would take the errors derived from it and the kind would be lost.
    try {
        check();
    } catch (const FormatError& e) {
        return std::string("format: ") + e.what();
    } catch (const IoError& e) {
        return std::string("io: ") + e.what();
    } catch (const Error& e) {
        return std::string("error: ") + e.what();
    }
    return "ok";
}

TEST(ProjectChecks, StorablePathsFitTheirRecordField)
{
    // One slash and 254 letters make 255 bytes, the longest path accepted; the added "b" makes
    // 256.
    const std::string fits = "/" + std::string(254, 'a');
    EXPECT_TRUE(IsStorablePath(fits));
    EXPECT_FALSE(IsStorablePath(fits + "b"));
    EXPECT_EQ(Outcome([&] { CheckStorablePath(fits, "The book"); }), "ok");
    EXPECT_EQ(Outcome([&] { CheckStorablePath(fits + "b", "The icon"); }),
              "error: The icon path is longer than 255 bytes and cannot be stored: \"" + fits + "b\"");
}

TEST_F(ProjectChecksTest, IconAndSplashFilesAreCheckedByContent)
{
    const Bytes jpeg = test::TopWhiteBottomBlackJpeg();
    const std::string goodJpeg = dir / "s.JPEG";
    ReplaceFileContents(goodJpeg, jpeg);
    const std::string cutJpeg = dir / "cut.jpg";
    // The first 20 bytes still begin like a JPEG, so this case shows that a good start is not
    // enough.
    ReplaceFileContents(cutJpeg, Bytes(jpeg.begin(), jpeg.begin() + 20));
    // The icon strings contain zero bytes, so each is built with an explicit length; otherwise it
    // would end at its first zero. The mixed-case names "s.JPEG" and "s.Bmp" show that the case of
    // the extension does not matter.
    const struct {
        std::function<void(const std::string&)> check;
        std::string path;
        std::string kind; // the outcome up to the first blank
    } cases[] = {
        {CheckIconFile, dir.Write("a.ico", std::string("\0\0\1\0\1\0", 6)), "ok"},
        {CheckIconFile, dir.Write("cursor.ico", std::string("\0\0\2\0\1\0", 6)), "format:"},
        {CheckIconFile, dir.Write("short.ico", std::string("\0\0\1\0", 4)), "format:"},
        {CheckIconFile, dir / "none.ico", "io:"},
        {CheckSplashFile, goodJpeg, "ok"},
        {CheckSplashFile, cutJpeg, "format:"},
        {CheckSplashFile, dir.Write("text.jpg", "plain text"), "format:"},
        {CheckSplashFile, dir.Write("s.Bmp", "BM..."), "ok"},
        {CheckSplashFile, dir.Write("png.bmp", "\x89PNG"), "format:"},
        {CheckSplashFile, dir.Write("s.gif", "GIF89a"), "format:"},
        {CheckSplashFile, dir / "none.bmp", "io:"},
    };
    for (const auto& c : cases) {
        const std::string outcome = Outcome([&] { c.check(c.path); });
        // "ok" has no blank, so find gives npos and substr keeps the whole word.
        EXPECT_EQ(outcome.substr(0, outcome.find(' ')), c.kind) << outcome;
        if (c.kind != "ok") {
            EXPECT_NE(outcome.find("\"" + c.path + "\""), std::string::npos) << outcome;
        }
    }
}

TEST_F(ProjectChecksTest, CompileProblemsAreFoundInOrder)
{
    const CompileInputs good = Inputs();
    EXPECT_EQ(FindCompileProblem(good), std::nullopt);

    const auto problem = [](const CompileInputs& in) {
        const auto check = FindCompileProblem(in);
        return check ? std::optional(check->Problem) : std::nullopt;
    };
    CompileInputs in = good;
    in.Source.SetSourceDir("");
    // Two faults at once: the empty source folder must be reported before the missing stub.
    in.StubPath = dir / "none.dll";
    EXPECT_EQ(problem(in), CompileProblem::NoSourceFolder) << "the first problem wins";

    in = good;
    in.Source.SetSourceDir(dir / "gone/");
    EXPECT_EQ(problem(in), CompileProblem::SourceFolderMissing);
    EXPECT_NE(FindCompileProblem(in)->Message.find(dir / "gone/"), std::string::npos);

    in = good;
    in.Source.SetOutputFile("");
    EXPECT_EQ(problem(in), CompileProblem::NoOutputFile);

    in = good;
    in.StubPath = dir / "none.dll";
    EXPECT_EQ(problem(in), CompileProblem::StubMissing);
    EXPECT_NE(FindCompileProblem(in)->Message.find(in.StubPath), std::string::npos);
    in.StubPath = source; // a folder is no program
    EXPECT_EQ(problem(in), CompileProblem::StubMissing);

    in = good;
    in.LanguagePath = "";
    EXPECT_EQ(problem(in), CompileProblem::LanguageMissing);
    in.LanguagePath = dir / "none.ini";
    EXPECT_EQ(problem(in), CompileProblem::LanguageMissing);
    EXPECT_NE(FindCompileProblem(in)->Message.find(in.LanguagePath), std::string::npos);
}

} // namespace
} // namespace folivo
