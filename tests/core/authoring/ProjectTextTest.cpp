/*
 * Turns a project into text and back, and checks that nothing is lost and that text with a broken
 * contents tree is refused. The fixture fills a temporary source folder and has the project build
 * its contents table from it. Each test then writes the project out and reads that text, or an
 * edited copy, into a fresh project. Both directions get the same base folder.
 */
#include "project/ProjectText.h"

#include "io/Error.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

class ProjectTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("src/b.html", "<title>B</title>");
        dir.Write("src/a/x.htm", "<title>X</title>");
        project.ChooseSourceFolder(dir / "src");
        project.AutoToc();
    }

    std::string Text() { return ProjectToText(project, dir.Path()); }
    // The name "p.json" is what refusals must begin with.
    void Read(ProjectFile& into, const std::string& text) { ProjectFromText(into, text, dir.Path(), "p.json"); }

    test::TempDir dir;
    ProjectFile project {"eBook"};
};

TEST_F(ProjectTextTest, KeepsCreationOrderAndBytesThatAreNotUtf8)
{
    // Moves leave the creation order behind the display order.
    Tree& toc = project.Toc.Nodes();
    TreeNode* last = toc.TopLevel(0)->Child(toc.TopLevel(0)->ChildCount() - 1);
    ASSERT_TRUE(project.Toc.Top(last));
    project.Toc.Insert(toc.TopLevel(0)->Child(1), "New Entry");
    // E9 on its own is not valid UTF-8, so this title cannot go into JSON as a plain string.
    project.Records.Viewer.SetTitle("caf\xE9"); // an ANSI text of an old project
    project.Records.About.SetBuildTime(45000.123456789012);

    const std::string text = Text();
    // The four bytes 63 61 66 e9 come out as hex digits inside an object, where a readable title
    // would be a string.
    EXPECT_NE(text.find("\"title\": {\n      \"hex\": \"636166e9\"\n    }"), std::string::npos) << text;
    ProjectFile back("eBook");
    Read(back, text);
    const ProjectRecords a = project.Collect();
    const ProjectRecords b = back.Collect();
    EXPECT_EQ(ProjectFileBytes(a), ProjectFileBytes(b));
    EXPECT_EQ(b.Viewer.Title(), "caf\xE9");
    EXPECT_EQ(Text(), ProjectToText(back, dir.Path()));
}

TEST_F(ProjectTextTest, TreesThatDoNotHoldTogetherAreRefused)
{
    const std::string good = Text();
    // Each edit breaks one rule. In the fourth, the old array becomes the value of a field "x", so
    // the JSON itself stays well formed.
    const struct {
        std::string from, to, says;
    } cases[] = {
        {"\"id\": 2,", "\"id\": 9,", "node ids must run from 0"},
        {"\"children\": []", "\"children\": {}", "must be an array"},
        {"\"dir\": true", "\"dir\": 1", "must be a text"},
        {"\"toc\": [", "\"toc\": 5, \"x\": [", "is not a field"},
        // A number no field could hold is not JSON this program reads (the library's own exception used to escape).
        {"\"compressLevel\": ", "\"compressLevel\": 1e999", "is not JSON: number overflow"},
    };
    for (const auto& c : cases) {
        std::string text = good;
        // Only the first match is edited. The assertion stops a case whose pattern is no longer in
        // the text from testing nothing.
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        ProjectFile into("eBook");
        const Bytes before = into.Toc.Serialize();
        try {
            Read(into, text);
            ADD_FAILURE() << c.to;
        } catch (const FormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.to << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).find("\"p.json\""), 0u) << e.what();
        }
        // A refused text must leave the contents table byte for byte as it was.
        EXPECT_EQ(into.Toc.Serialize(), before);
    }
    // A child made before its parent.
    const std::string text = good.substr(0, good.find("\"toc\": [")) +
                             "\"toc\": [{\"id\": 1, \"title\": \"R\", \"path\": null, \"children\": "
                             "[{\"id\": 0, \"title\": \"C\", \"path\": \"\", \"children\": []}]}]}";
    ProjectFile into("eBook");
    try {
        Read(into, text);
        ADD_FAILURE() << "a child before its parent was taken";
    } catch (const FormatError& e) {
        EXPECT_NE(std::string(e.what()).find("toc[0].children[0].id must be greater than its parent's"),
                  std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace folivo
