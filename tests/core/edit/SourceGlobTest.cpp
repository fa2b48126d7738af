/*
 * Checks how patterns and tree selections pick source files and what include and search actions
 * then do to them. SourceGlobMatch is tried on plain strings; the fixtures build a small source
 * folder and a project on it. ApplyFileAction finds its files by pattern and ApplyFileActionTo by
 * chosen tree entries, and both must keep the page rules: the start page stays included, and a
 * file that is not included cannot be searched. The steps within a test build on each other, since
 * every action changes the ticks that the next one meets.
 */
#include "edit/SourceGlob.h"

#include "edit/ProjectFields.h"
#include "project/ProjectFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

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
        // The folder is chosen after the files are written, and the start page after the folder,
        // because it is picked from the tree that the folder fills.
        project.ChooseSourceFolder(dir / "src");
        folder = project.Records.Source.SourceDir();
        project.Files.ChooseStartPage("index.html", folder);
    }

    // Looks a file up through the matcher itself. The path must name one file: a folder such as
    // "a" would match both files below it and fail the size check.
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
    // "*.html" finds index.html and "a" finds the two files below that folder, so three match. The
    // start page refuses to go, which leaves two changes and one refusal.
    FileActionResult r = ApplyFileAction(project.Files, folder, FileAction::Exclude, {"*.html", "a"});
    EXPECT_EQ(r.Matched, 3u);
    EXPECT_EQ(r.Changed, 2u);
    ASSERT_EQ(r.Refused.size(), 1u);
    EXPECT_NE(r.Refused[0].find("index.html"), std::string::npos);
    EXPECT_TRUE(Ticked("index.html", SourceColumn::Include)) << "the start page stays included";
    EXPECT_FALSE(Ticked("a/one.html", SourceColumn::Include));
    EXPECT_FALSE(Ticked("a/one.html", SourceColumn::Search)) << "excluding unticks search";

    // Two pages match and neither changes. A file that already has the wanted tick is not a
    // refusal, so one.html alone is counted there.
    r = ApplyFileAction(project.Files, folder, FileAction::Search, {"**.html"});
    EXPECT_EQ(r.Changed, 0u) << "index.html was searched already, one.html is not included";
    EXPECT_EQ(r.Refused.size(), 1u);
    EXPECT_FALSE(Ticked("a/one.html", SourceColumn::Search));

    r = ApplyFileAction(project.Files, folder, FileAction::Include, {"a/*"});
    EXPECT_EQ(r.Changed, 2u);
    // All three files match, but the two below a were included again without Search. That leaves
    // index.html as the one change.
    r = ApplyFileAction(project.Files, folder, FileAction::NoSearch, {"**"});
    EXPECT_EQ(r.Changed, 1u) << "an included file starts unsearched";
    EXPECT_FALSE(Ticked("index.html", SourceColumn::Search));
}

// The patterns are all or nothing: "a" matches two files, yet the failure of "*.gif" must leave
// those unchanged as well.
TEST_F(SourceGlobActions, APatternThatMatchesNothingChangesNothing)
{
    // The saved form holds the whole tree, so comparing it shows any tick that was changed before
    // the exception.
    const Bytes before = project.Files.Serialize();
    EXPECT_THROW(ApplyFileAction(project.Files, folder, FileAction::Exclude, {"a", "*.gif"}), FieldError);
    EXPECT_EQ(project.Files.Serialize(), before);
}

// Entries chosen in the file tree: a folder stands for every file below it
// on disk, its subfolders' too, although the tree keeps those beside it.
class SourceSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name :
             {"index.html", "docs/a.html", "docs/api/b.html", "docs/api/c.png", "docsx/d.html", "other/e.txt"})
            dir.Write(std::string("src/") + name, "x");
        project.ChooseSourceFolder(dir / "src");
        folder = project.Records.Source.SourceDir();
        project.Files.ChooseStartPage("index.html", folder);
    }
    // Finds an entry by the name the tree shows: a folder by its path with a slash at the end, as
    // in "docs/api/", a file by its bare name and the root as "eBook". The search starts at node 0
    // so that the root can be chosen too. The node belongs to the project's tree.
    TreeNode* Entry(const std::string& shown)
    {
        const Tree& tree = project.Files.Nodes();
        for (size_t i = 0; i < tree.Count(); ++i)
            if (project.Files.ShownName(tree.NodeAt(i), folder) == shown)
                return tree.NodeAt(i);
        ADD_FAILURE() << "no entry " << shown;
        return nullptr;
    }
    // Sorted, so that the cases check which files were found and not the order in which
    // FilesBeneath gives them.
    std::vector<std::string> Paths(const std::vector<TreeNode*>& nodes)
    {
        std::vector<std::string> paths;
        for (const TreeNode* node : nodes)
            paths.push_back(SourceBookPath(node, folder));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    test::TempDir dir;
    ProjectFile project {"eBook"};
    std::string folder;
};

TEST_F(SourceSelection, FoldersStandForEveryFileBelowThem)
{
    using Names = std::vector<std::string>;
    const struct {
        Names chosen;
        Names files;
    } cases[] = {
        {{"docs/"}, {"docs/a.html", "docs/api/b.html", "docs/api/c.png"}}, // not docsx/
        {{"docs/api/"}, {"docs/api/b.html", "docs/api/c.png"}},
        {{"docs/api/", "b.html", "index.html"}, {"docs/api/b.html", "docs/api/c.png", "index.html"}}, // each once
        {{"eBook"}, {"docs/a.html", "docs/api/b.html", "docs/api/c.png", "docsx/d.html", "index.html", "other/e.txt"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        std::vector<TreeNode*> chosen;
        for (const std::string& name : c.chosen)
            chosen.push_back(Entry(name));
        // The third case picks docs/api/ and also b.html inside it, and the file must still come
        // out once. Otherwise an action would count or click it twice.
        EXPECT_EQ(Paths(FilesBeneath(project.Files, chosen)), c.files) << ::testing::PrintToString(c.chosen);
    }
}

TEST_F(SourceSelection, ActionsOnASelectionKeepThePageRules)
{
    // The start page stays included and says so; the others go.
    FileActionResult r = ApplyFileActionTo(project.Files, folder, FileAction::Exclude, {Entry("eBook")});
    EXPECT_EQ(r.Matched, 6u);
    EXPECT_EQ(r.Changed, 5u);
    EXPECT_EQ(r.StartPageKept, "index.html");
    EXPECT_EQ(project.Files.GetIncludeList(), std::vector<std::string> {dir / "src/index.html"});

    // Only included files can be searched; the others are counted.
    r = ApplyFileActionTo(project.Files, folder, FileAction::Include, {Entry("docs/api/")});
    EXPECT_EQ(r.Changed, 2u);
    // docs/ covers three files. The step before included the two in docs/api/ again with Search
    // off, so both change, while docs/a.html is still excluded and is counted in NotIncluded.
    r = ApplyFileActionTo(project.Files, folder, FileAction::Search, {Entry("docs/")});
    EXPECT_EQ(r.Changed, 2u) << "both of docs/api/: excluding cleared Search";
    EXPECT_EQ(r.NotIncluded, 1u) << "docs/a.html";
    EXPECT_EQ(r.Refused.size(), 1u);
}

// The tick of the entry in focus decides the direction for the whole selection. With the same two
// files selected, Search is turned on when c.png has the focus and off when b.html has it.
TEST_F(SourceSelection, TheSpaceBarTurnsTheFocusedTickOver)
{
    TreeNode* png = Entry("c.png"); // included, not searched
    TreeNode* page = Entry("b.html"); // included and searched
    const std::vector<TreeNode*> both {png, page};
    EXPECT_EQ(ToggleAction(png, SourceColumn::Include, both), FileAction::Exclude);
    EXPECT_EQ(ToggleAction(png, SourceColumn::Search, both), FileAction::Search);
    EXPECT_EQ(ToggleAction(page, SourceColumn::Search, both), FileAction::NoSearch);
    // A folder in focus: all already so turns them off, otherwise on.
    TreeNode* api = Entry("docs/api/");
    // Both files below the folder are included, so Include turns off. One of them, c.png, is not
    // searched, so Search turns on.
    EXPECT_EQ(ToggleAction(api, SourceColumn::Include, both), FileAction::Exclude);
    EXPECT_EQ(ToggleAction(api, SourceColumn::Search, both), FileAction::Search);
    // The click takes c.png out. The folder is now partly included, which makes the next Include
    // action switch on.
    project.Files.ClickInclude(png);
    EXPECT_EQ(ToggleAction(api, SourceColumn::Include, both), FileAction::Include);
    // An excluded file cannot be searched, so it does not hold Search back.
    EXPECT_EQ(ToggleAction(api, SourceColumn::Search, both), FileAction::NoSearch);
    // With no entry in focus and nothing selected there is no tick to turn over, and the answer is
    // to include.
    EXPECT_EQ(ToggleAction(nullptr, SourceColumn::Include, {}), FileAction::Include);
}

} // namespace
} // namespace folivo
