/*
 * Runs project edits against a real temporary folder, changes the files on disk and checks what a
 * refresh keeps, adds, drops and reports. The fixture first makes choices by hand that differ from
 * the defaults, so a kept choice can be told from a fresh one. RefreshKeepingChoices has to merge
 * the folder into the project, while Refresh starts over and keeps the file rules. Ticks turns the
 * file tree into a map that the tests compare with an expected one. The last test saves projects
 * and reads their entries back to see where the rules are stored.
 */
#include "edit/ProjectEdit.h"
#include "edit/ProjectFields.h"

#include "container/ResFileAccess.h"
#include "io/Stream.h"
#include "project/AppInfo.h"
#include "project/EBookSet.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

namespace folivo {
namespace {

// The ticks of every file of the tree, by its path below the folder: "IS*"
// for included, searched, start page ('-' where unticked).
std::map<std::string, std::string> Ticks(const ProjectFile& p)
{
    std::map<std::string, std::string> out;
    const std::string folder = p.Records.Source.SourceDir();
    // Node 0 is the root and stands for no file, so the walk starts at 1.
    for (size_t i = 1; i < p.Files.Nodes().Count(); ++i) {
        const TreeNode* n = p.Files.Nodes().NodeAt(i);
        if (n->Value(SourceColumn::IsDir).IsTrue())
            continue;
        std::string ticks;
        ticks += n->Value(SourceColumn::Include).IsTrue() ? 'I' : '-';
        ticks += n->Value(SourceColumn::Search).IsTrue() ? 'S' : '-';
        ticks += n->Value(SourceColumn::StartPage).IsTrue() ? '*' : '-';
        // SourceDir() has to end with its separator: cutting folder.size() characters off then
        // leaves "guide/a.html" and not "/guide/a.html". The separators of RealPath stay as they
        // are, and the cases below expect forward slashes.
        out[n->Value(SourceColumn::RealPath).Text().substr(folder.size())] = ticks;
    }
    return out;
}

class Refresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* page : {"index.html", "guide/a.html", "guide/b.html", "old/x.html", "style.css"})
            dir.Write(std::string("src/") + page, "<title>T</title>");
        // The pages must be on disk before this call, and the choices must come after it, because
        // FindFile looks in the tree that it fills.
        edit.ChooseFolder(dir / "src");
        // The author's choices: a page excluded by hand, the start page moved, the book elsewhere, a contents entry.
        project.Files.ClickInclude(project.Files.FindFile("guide/b.html", Folder()));
        // Both values differ from what starting over gives: index.html as the start page and
        // "eBook" inside the source folder as the output.
        edit.SetStartPage("guide/a.html");
        edit.SetOutputFile(dir / "out/Book");
        project.Toc.AddFromSource(project.Files, project.Files.FindFile("old/x.html", Folder()), nullptr, Folder());
    }
    std::string Folder() const { return project.Records.Source.SourceDir(); }

    // Members are built in this order and destroyed in reverse: edit works on project, so project
    // must come before it, and the folder outlives both.
    test::TempDir dir;
    ProjectFile project {"eBook"};
    ProjectEdit edit {project};
};

// A case lists just the paths whose ticks change. All others must equal the state before, so a
// hand-made exclusion or a moved start page that got lost would show up as a difference too.
TEST_F(Refresh, KeepsTheChoicesAndNamesWhatCameAndWent)
{
    using Ticks_ = std::map<std::string, std::string>;
    const Ticks_ before = Ticks(project);
    const struct {
        const char* name;
        // Runs after the project copy is loaded, so the disk moves on while the project still
        // describes the old folder.
        std::function<void()> change;
        std::vector<FileRule> rules;
        Ticks_ changed; // "" for a file gone
        // In sorted order, as the report gives them: "guide/d.html" is expected before
        // "new/keep.html" although it is written last.
        std::vector<std::string> added, gone;
    } cases[] = {
        {"a file added",
         [&] { dir.Write("src/guide/c.html", "<title>C</title>"); },
         {},
         {{"guide/c.html", "IS-"}},
         {"guide/c.html"},
         {}},
        {"a file removed",
         [&] { std::filesystem::remove(dir / "src/style.css"); },
         {},
         {{"style.css", ""}},
         {},
         {"style.css"}},
        {"a file renamed: the old one goes, the new one comes with the defaults",
         [&] { std::filesystem::rename(dir / "src/guide/b.html", dir / "src/guide/b2.html"); },
         {},
         {{"guide/b.html", ""}, {"guide/b2.html", "IS-"}},
         {"guide/b2.html"},
         {"guide/b.html"}},
        {"a folder added",
         [&] { dir.Write("src/new/one.html", "1"), dir.Write("src/new/two.txt", "2"); },
         {},
         {{"new/one.html", "IS-"}, {"new/two.txt", "IS-"}},
         {"new/one.html", "new/two.txt"},
         {}},
        {"rules give new files their verdict, the later winning; old files keep theirs",
         [&] {
             // new/one.html falls to the first rule and ends as "---". new/keep.html is excluded
             // and then included again, but including does not bring Search back, hence "I--".
             // guide/d.html loses Search because the pattern "guide" covers the folder.
             // guide/a.html matches that pattern too, yet keeps its ticks since the project
             // already had it.
             dir.Write("src/new/one.html", "1"), dir.Write("src/new/keep.html", "2"),
                 dir.Write("src/guide/d.html", "3");
         },
         {{FileAction::Exclude, "new/**"}, {FileAction::Include, "new/keep.html"}, {FileAction::NoSearch, "guide"}},
         {{"new/one.html", "---"}, {"new/keep.html", "I--"}, {"guide/d.html", "I--"}},
         {"guide/d.html", "new/keep.html", "new/one.html"},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir fresh;
        // Each case on its own copy of the folder and the project.
        std::filesystem::remove_all(dir / "src");
        // The folder has to be rebuilt under the same path, because the copied records name it as
        // their source.
        for (const char* page : {"index.html", "guide/a.html", "guide/b.html", "old/x.html", "style.css"})
            dir.Write(std::string("src/") + page, "<title>T</title>");
        ProjectFile p("eBook");
        p.Records = project.Records;
        // Both trees pass through their saved form, which gives p nodes of its own. The fixture's
        // project stays untouched and can serve as the reference for every case.
        p.Files.Load(ByteView(project.Files.Serialize()));
        p.Toc.Load(ByteView(project.Toc.Serialize()));
        // Set directly and not through AddFileRules, which would also apply the rules to the files
        // already in the tree and change their ticks before the refresh.
        p.Rules = c.rules;
        c.change();
        RefreshReport report;
        const EditWarnings warnings = ProjectEdit(p).RefreshKeepingChoices(&report);
        Ticks_ expected = before;
        for (const auto& [path, ticks] : c.changed) {
            // An empty string removes the path, any other value adds or replaces it. The rename
            // case uses both: "guide/b.html" is erased and "guide/b2.html" is set to "IS-".
            if (ticks.empty())
                expected.erase(path);
            else
                expected[path] = ticks;
        }
        EXPECT_EQ(Ticks(p), expected);
        EXPECT_EQ(report.Added, c.added);
        EXPECT_EQ(report.Gone, c.gone);
        for (const std::string& gone : c.gone)
            EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const EditWarning& w) {
                return w.Text == "\"" + gone + "\" is gone from the folder and left the project";
            })) << gone;
        // The project gives the start page with a backslash, while the tick keys and the report
        // use forward slashes.
        EXPECT_EQ(p.Files.GetStartPage(p.Records.Source.SourceDir()), "guide\\a.html");
        EXPECT_EQ(p.Records.Source.OutputFile(), dir / "out/Book");
        // Comparing the saved bytes catches any change to the contents, not just a lost entry.
        EXPECT_EQ(p.Toc.Serialize(), project.Toc.Serialize());
        EXPECT_TRUE(report.TocGone.empty());
    }
}

// One refresh meets two losses, the start page and a page that the contents point to. The first
// gets a replacement, the second is reported and left alone.
TEST_F(Refresh, AStartPageOrContentsPageThatIsGoneIsSaid)
{
    std::filesystem::remove(dir / "src/guide/a.html");
    std::filesystem::remove_all(dir / "src/old");
    RefreshReport report;
    const EditWarnings warnings = edit.RefreshKeepingChoices(&report);
    EXPECT_EQ(report.StartPageGone, "guide/a.html");
    // StartPageGone names the lost page and StartPage the one that took over, so a caller can tell
    // the author both.
    EXPECT_EQ(report.StartPage, "index.html");
    EXPECT_EQ(project.Files.GetStartPage(Folder()), "index.html");
    ASSERT_EQ(report.TocGone.size(), 1u);
    EXPECT_NE(report.TocGone[0].find("old\\x.html"), std::string::npos) << report.TocGone[0];
    // Looks for a part of the text in any warning, so neither the order of the warnings nor the
    // words around the part matter.
    const auto said = [&](const std::string& text) {
        return std::any_of(warnings.begin(), warnings.end(),
                           [&](const EditWarning& w) { return w.Text.find(text) != std::string::npos; });
    };
    EXPECT_TRUE(said("the start page \"guide/a.html\" is gone from the folder; \"index.html\" is the start page now"));
    EXPECT_TRUE(said("the contents entry"));
    // The contents keep the entry: the author decides what takes its place.
    EXPECT_EQ(project.Toc.Nodes().Count(), 2u);
}

TEST_F(Refresh, StartingOverResetsTheChoicesButKeepsTheRules)
{
    // The rule must exist before the restart. Without it style.css would come back with its
    // default ticks and the test could not show that rules survive.
    edit.AddFileRules(FileAction::Exclude, {"style.css"});
    edit.Refresh();
    const auto ticks = Ticks(project);
    EXPECT_EQ(ticks.at("guide/b.html"), "IS-") << "a hand click is forgotten";
    EXPECT_EQ(ticks.at("style.css"), "---") << "a rule is not";
    EXPECT_EQ(project.Files.GetStartPage(Folder()), "index.html");
    EXPECT_EQ(project.Records.Source.OutputFile(), dir / "src/eBook");
}

TEST_F(Refresh, ARuleForAFileNotThereYetIsKeptWithAWarning)
{
    const EditWarnings warnings = edit.AddFileRules(FileAction::Exclude, {"drafts/**", "style.css"});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].Text, "\"drafts/**\" matches no file now; the rule is kept for the files a refresh finds");
    // No refresh has run yet: adding a rule ticks the matching files at once as well as storing
    // it.
    EXPECT_EQ(Ticks(project).at("style.css"), "---");
    // The same rule again moves to the end rather than standing twice.
    edit.AddFileRules(FileAction::Exclude, {"drafts/**"});
    EXPECT_EQ(project.Rules,
              (std::vector<FileRule> {{FileAction::Exclude, "style.css"}, {FileAction::Exclude, "drafts/**"}}));
    dir.Write("src/drafts/wip.html", "w");
    // The rule that matched nothing when it was added now catches the new file, which would
    // otherwise come in as "IS-".
    edit.RefreshKeepingChoices();
    EXPECT_EQ(Ticks(project).at("drafts/wip.html"), "---");
    // Rules are saved as lines of text, so a pattern with a line break in it could not be read
    // back as one rule.
    EXPECT_THROW(edit.AddFileRules(FileAction::Include, {"a\nb"}), FieldError);
}

TEST_F(Refresh, RulesLiveInAnEntryOfTheirOwnThatRecordReadersDoNotAskFor)
{
    // Saved before there is any rule, so its entry names and bytes are the reference for both
    // later files.
    const std::string plain = dir / "plain.ebp";
    project.Save(plain);
    edit.AddFileRules(FileAction::Exclude, {"old/**"});
    const std::string withRules = dir / "rules.ebp";
    project.Save(withRules);

    // The records and trees are the same entries, byte for byte; the rules are one entry more, after them.
    const auto entries = [](const std::string& path) {
        FileStream file(path, FileStream::Mode::Read);
        TResFileAccess access(file);
        access.ReadIndex();
        std::map<std::string, Bytes> out;
        // The names are kept apart from the map to preserve the order of the index. The map sorts
        // its keys and could not show that the rules come last.
        std::vector<std::string> names;
        for (const TResIdxEntry& e : access.Index().Entries()) {
            names.push_back(e.EntryName);
            out[e.EntryName] = *access.GetEntryBytes(e.EntryName);
        }
        return std::make_pair(names, out);
    };
    const auto [plainNames, plainBytes] = entries(plain);
    const auto [ruleNames, ruleBytes] = entries(withRules);
    ASSERT_EQ(ruleNames.size(), plainNames.size() + 1);
    EXPECT_EQ(ruleNames.back(), std::string(entry::FileRules));
    for (const std::string& name : plainNames) {
        if (name != entry::SourceTree) { // the rule ticked old/x.html out
            EXPECT_EQ(ruleBytes.at(name), plainBytes.at(name)) << name;
        }
    }
    const Bytes& rules = ruleBytes.at(std::string(entry::FileRules));
    // One line per rule: the action, a space, the pattern and a line feed after the last rule too.
    EXPECT_EQ(std::string(rules.begin(), rules.end()), "exclude old/**\n");

    // A reader of the records alone (as every earlier one) loads the file as it loads any project.
    TeBookSet2 set;
    set.LoadFromFile(withRules);
    EXPECT_TRUE(set.MissingRecords.empty());
    EXPECT_TRUE(set.MisSizedRecords.empty());
    ProjectFile back("eBook");
    back.Open(withRules);
    EXPECT_EQ(back.Rules, project.Rules);
    // Without rules the file is what it always was: no entry at all.
    ProjectEdit(back).ClearFileRules();
    back.Save(dir / "cleared.ebp");
    // Names alone are compared, so this says nothing about the ticks that the rule left in the
    // source tree.
    EXPECT_EQ(entries(dir / "cleared.ebp").first, plainNames);
}

} // namespace
} // namespace folivo
