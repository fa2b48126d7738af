#include "edit/SourceGlob.h"

#include "edit/ProjectFields.h"
#include "project/ProjectFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace folivo {
namespace {

TEST(SourceGlob, MatchesBookPathsByName)
{
    const struct {
        const char* pattern;
        const char* path;
        bool match;
    } cases[] = {
        {"*.html", "index.html", true},
        {"*.html", "sub/page.html", false}, // * stays within one name
        {"**.html", "sub/deep/page.html", true},
        {"**/*.css", "a/b/c.css", true},
        {"sub", "sub/deep/page.html", true}, // a folder stands for the files below it
        {"sub/*", "sub/deep/page.html", true},
        {"su", "sub/page.html", false},
        {"SUB\\Page.HTML", "sub\\page.html", true},
        {"page.htm?", "page.html", true},
        {"page.htm?", "page.htm", false},
        {"p?ge/x", "p/ge/x", false},
        {"*", "index.html", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SourceGlobMatch(c.pattern, c.path), c.match) << c.pattern << " ~ " << c.path;
}

class SourceGlobActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("src/index.html", "x");
        dir.Write("src/a/one.html", "x");
        dir.Write("src/a/two.css", "x");
        project.ChooseSourceFolder(dir / "src");
        folder = project.Records.Source.SourceDir();
        project.Files.ChooseStartPage("index.html", folder);
    }

    const TreeNode* Node(const std::string& path)
    {
        const auto found = MatchSourceFiles(project.Files, folder, path);
        EXPECT_EQ(found.size(), 1u) << path;
        return found.front();
    }
    bool Ticked(const std::string& path, size_t column) { return Node(path)->Value(column).IsTrue(); }

    test::TempDir dir;
    ProjectFile project {"eBook"};
    std::string folder;
};

TEST_F(SourceGlobActions, ClicksFollowThePageRules)
{
    FileActionResult r = ApplyFileAction(project.Files, folder, FileAction::Exclude, {"*.html", "a"});
    EXPECT_EQ(r.Matched, 3u);
    EXPECT_EQ(r.Changed, 2u);
    ASSERT_EQ(r.Refused.size(), 1u);
    EXPECT_NE(r.Refused[0].find("index.html"), std::string::npos);
    EXPECT_TRUE(Ticked("index.html", SourceColumn::Include)) << "the start page stays included";
    EXPECT_FALSE(Ticked("a/one.html", SourceColumn::Include));
    EXPECT_FALSE(Ticked("a/one.html", SourceColumn::Search)) << "excluding unticks search";

    r = ApplyFileAction(project.Files, folder, FileAction::Search, {"**.html"});
    EXPECT_EQ(r.Changed, 0u) << "index.html was searched already, one.html is not included";
    EXPECT_EQ(r.Refused.size(), 1u);
    EXPECT_FALSE(Ticked("a/one.html", SourceColumn::Search));

    r = ApplyFileAction(project.Files, folder, FileAction::Include, {"a/*"});
    EXPECT_EQ(r.Changed, 2u);
    r = ApplyFileAction(project.Files, folder, FileAction::NoSearch, {"**"});
    EXPECT_EQ(r.Changed, 1u) << "an included file starts unsearched";
    EXPECT_FALSE(Ticked("index.html", SourceColumn::Search));
}

TEST_F(SourceGlobActions, APatternThatMatchesNothingChangesNothing)
{
    const Bytes before = project.Files.Serialize();
    EXPECT_THROW(ApplyFileAction(project.Files, folder, FileAction::Exclude, {"a", "*.gif"}), FieldError);
    EXPECT_EQ(project.Files.Serialize(), before);
}

} // namespace
} // namespace folivo
