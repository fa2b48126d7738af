/*
 * Takes a project that exists only as a JSON file through the commands that read and edit
 * projects. SetUp creates it with new, where the .json ending of the path selects the form, and
 * each test then works on that one file. The commands run one after another on the state the
 * previous one saved, so the tests check both their output and that the file is still JSON
 * afterwards. The refresh test adds and removes files in the source folder to show that stored
 * rules apply to files that arrive later.
 */
#include "CliFixture.h"

namespace folivo {
namespace {

// A project kept only in its JSON form, as in a repository.
class JsonProject : public test::CliFixture {
protected:
    // The base SetUp has to run first, as it prepares the folder and paths used here. A failed
    // ASSERT in SetUp keeps the test body from running, so no test starts without the JSON file.
    void SetUp() override
    {
        CliFixture::SetUp();
        json = dir / "book.json";
        const test::CliResult r = Run({"new", source, "-o", json, "--output", book});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Compares the exact opening text, so a change of indentation or a field placed before
    // "format" fails here as well as a project saved in another form.
    bool IsJson() const { return test::ReadText(json).starts_with("{\n  \"format\": 2,"); }
    std::string json;
};

TEST_F(JsonProject, EveryCommandTakesItAndEditsWriteItBack)
{
    ASSERT_TRUE(IsJson()) << test::ReadText(json);
    const struct {
        std::vector<std::string> args;
        std::string out; // a part of the standard output
    } steps[] = {
        {{"set", json, "title=Guide", "allowNetwork=true"}, ""},
        {{"get", json, "title", "allowNetwork", "compression"},
         "title=Guide\nallowNetwork=true\ncompression=default\n"},
        {{"files", json, "exclude", "Pictures", "Drafts/**"}, "exclude: 1 files matched, 1 changed"},
        {{"files", json, "--rules"}, "exclude Pictures\nexclude Drafts/**\n"},
        {{"toc", json, "--auto"}, "Table of contents:"},
        {{"info", json}, "Title:"},
        {{"refresh", json}, "refresh: 0 files added, 0 gone"},
        {{"check", json}, ""},
        {{"build", json, "--stub", stub}, "Built " + book},
    };
    for (const auto& s : steps) {
        const test::CliResult r = Run(s.args);
        EXPECT_EQ(r.status, 0) << s.args[0] << "\n" << r.out << r.err;
        // An empty expected text is found in any output, so the steps that give "" are checked by
        // status and file form alone.
        EXPECT_NE(r.out.find(s.out), std::string::npos) << s.args[0] << "\n" << r.out;
        EXPECT_TRUE(IsJson()) << s.args[0] << " wrote another form";
    }
    const std::string text = test::ReadText(json);
    EXPECT_NE(text.find("\"title\": \"Guide\""), std::string::npos);
    EXPECT_NE(text.find("\"rules\": [\n    \"exclude Pictures\",\n    \"exclude Drafts/**\"\n  ]"), std::string::npos)
        << text;
    EXPECT_NE(text.find("{\"path\": \"Pictures/Logo.PNG\", \"include\": false, \"search\": false, \"start\": false}"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(dir.Path()), std::string::npos) << "paths below the JSON file are relative:\n" << text;
}

TEST_F(JsonProject, ANewFileMeetsTheRulesAtTheNextRefresh)
{
    // The rule is stored before the draft is written, so the exclusion seen below can come only
    // from refresh applying it.
    ASSERT_EQ(Run({"files", json, "exclude", "Drafts"}).status, 0);
    dir.Write("book/Drafts/wip.html", "<title>W</title>");
    dir.Write("book/Chapter1/Two.html", "<title>Two</title>");
    std::filesystem::remove(dir / "book/Empty.txt");
    const test::CliResult r = Run({"refresh", json});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("refresh: 2 files added, 1 gone\n  + Chapter1/Two.html\n  + Drafts/wip.html\n"),
              std::string::npos)
        << r.out;
    // The whole error output is compared, so no warning may appear for the two added files.
    EXPECT_EQ(r.err, "folivo-cli: warning: \"Empty.txt\" is gone from the folder and left the project\n");
    const std::string list = Run({"files", json, "--list"}).out;
    // The three columns are included, searchable and start page. The draft has none of them
    // because of the rule, while the new chapter page gets the first two by default.
    EXPECT_NE(list.find("- - -      drafts/wip.html"), std::string::npos) << list;
    EXPECT_NE(list.find("I S -      chapter1/two.html"), std::string::npos) << list;
}

TEST_F(JsonProject, AByteOrderMarkIsAccepted)
{
    const std::string text = test::ReadText(json);
    // The copy lies in the same folder as the original, so its relative paths lead to the same
    // places and get can be expected to print the same output path.
    dir.Write("bom.json", "\xEF\xBB\xBF" + text);
    EXPECT_EQ(Run({"get", dir / "bom.json", "output"}).out, book + "\n");
    EXPECT_EQ(Run({"import", dir / "bom.json", "-o", dir / "bom.ebp"}).status, 0);
}

} // namespace
} // namespace folivo
