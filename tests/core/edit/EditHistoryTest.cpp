/*
 * Checks that edits of a project can be taken back and redone byte for byte. The tests hand edits
 * as callables to the history, which runs them and keeps a step for those that count, and then
 * compare the serialized project before and after an undo or redo. Edits that are refused, nested
 * or that throw show what becomes a step. The rest covers what empties the stacks, which notices
 * tree observers get from an undo, and how old steps are dropped by count and by bytes.
 */
#include "edit/EditHistory.h"

#include "edit/ProjectEdit.h"
#include "edit/SourceGlob.h"
#include "io/Error.h"
#include "project/ProjectFile.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <functional>

namespace folivo {
namespace {

class EditHistoryTest : public ::testing::Test {
protected:
    // The two contents entries and the start page are set directly on the project, not through the
    // history, so a test begins with empty stacks and an UndoCount of 0.
    void SetUp() override
    {
        dir.Write("src/index.html", "<title>Home</title>");
        dir.Write("src/a/one.html", "<title>One</title>");
        dir.Write("src/a/two.css", "x");
        project.ChooseSourceFolder(dir / "src");
        folder = project.Records.Source.SourceDir();
        project.Files.ChooseStartPage("index.html", folder);
        project.Toc.Insert(project.Toc.Root(), "First");
        project.Toc.Insert(project.Toc.Root(), "Second");
        history.OnChanged([this] { ++notices; });
    }

    // Everything an undo step brings back, as bytes.
    Bytes State() const
    {
        // The file tree, the contents tree and the source record are joined. An edit that touched
        // nothing but the viewer or about record would leave these bytes alike and could not be
        // tested with this helper.
        Bytes all = project.Files.Serialize();
        const Bytes toc = project.Toc.Serialize();
        all.insert(all.end(), toc.begin(), toc.end());
        const ByteView record = project.Records.Source.View();
        all.insert(all.end(), record.begin(), record.end());
        return all;
    }
    // Takes the first match without a check, so the path must name a file that is in the tree at
    // the time of the call.
    TreeNode* File(const std::string& path) { return MatchSourceFiles(project.Files, folder, path).front(); }
    // The row is resolved at each call, so the same number can mean another entry after an edit:
    // once row 0 is deleted, Entry(0) is the former row 1.
    TreeNode* Entry(size_t row) { return project.Toc.Root()->Child(row); }

    test::TempDir dir;
    ProjectFile project {"eBook"};
    std::string folder;
    // Built from project, so it must stay declared below it: members are constructed in this order
    // and destroyed in reverse.
    EditHistory history {project};
    int notices = 0;
};

// Every kind of edit the source page makes: each undone gives back the
// state before it, redone the state after it.
TEST_F(EditHistoryTest, EachKindOfEditIsUndoneAndRedoneExactly)
{
    ProjectEdit edit(project);
    // The cases run in table order, one on top of the other, and the callables look up their nodes
    // when they run. Moving or removing a case changes the state the later ones start from. The
    // returned bool tells the history whether the edit took place, which is why edits without a
    // result of their own return true.
    const struct {
        const char* label;
        std::function<bool()> run;
    } cases[] = {
        {"Exclude", [&] { return project.Files.ClickInclude(File("a/one.html")); }},
        {"Search", [&] { return project.Files.ClickSearch(File("a/two.css")); }},
        {"Start page", [&] { return project.Files.ClickStart(File("a/two.css")); }},
        {"Exclude",
         [&] {
             return ApplyFileActionTo(project.Files, folder, FileAction::Exclude, {project.Files.Root()}).Changed > 0;
         }},
        {"Rename",
         [&] {
             project.Toc.Nodes().SetValue(Entry(0), TocColumn::Toc, "Renamed");
             return true;
         }},
        {"Insert", [&] { return project.Toc.Insert(Entry(0), "New") != nullptr; }},
        {"Child", [&] { return project.Toc.Child(Entry(1), "Inner") != nullptr; }},
        {"Delete", [&] { return project.Toc.Delete(Entry(0)); }},
        {"Down", [&] { return project.Toc.Down(Entry(0)); }},
        {"Clear",
         [&] {
             project.Toc.Clear("eBook");
             return true;
         }},
        {"Drop",
         [&] { return project.Toc.AddFromSource(project.Files, File("index.html"), Entry(1), folder) != nullptr; }},
        {"Auto TOC",
         [&] {
             project.AdoptToc(ProjectFile::BuildAutoToc(project.Files, folder, "eBook"));
             return true;
         }},
        {"Refresh",
         [&] {
             edit.Refresh();
             return true;
         }},
        {"Enable Table Of Content",
         [&] {
             // Changes a flag in the source record and not a tree, so it shows that the record is
             // restored along with the trees.
             edit.SetEnableToc(true);
             return true;
         }},
        {"Compression",
         [&] {
             // The level must differ from the one a new project has, or the check that before and
             // after differ would stop the test.
             edit.SetCompression(0);
             return true;
         }},
    };
    for (const auto& c : cases) {
        const Bytes before = State();
        ASSERT_TRUE(history.Record(c.label, c.run)) << c.label;
        const Bytes after = State();
        // Guards the checks below: an edit that did nothing would pass them without proving
        // anything.
        ASSERT_NE(before, after) << c.label;
        EXPECT_EQ(history.UndoLabel(), c.label);
        ASSERT_TRUE(history.Undo()) << c.label;
        EXPECT_EQ(State(), before) << c.label;
        EXPECT_EQ(history.RedoLabel(), c.label);
        // Leaves the edit in place, so the next case builds on it and the stack ends with one step
        // for each of the 15 cases.
        ASSERT_TRUE(history.Redo()) << c.label;
        EXPECT_EQ(State(), after) << c.label;
    }
    // All of them in turn, back to the start and forward again.
    EXPECT_EQ(history.UndoCount(), std::size(cases));
    // Undo returns false once the stack is empty, which ends the loop. The checks after it look
    // for the state made in SetUp.
    while (history.Undo()) {}
    EXPECT_EQ(history.RedoCount(), std::size(cases));
    EXPECT_EQ(project.Toc.Root()->ChildCount(), 2u);
    EXPECT_EQ(Entry(0)->Value(TocColumn::Toc).Text(), "First");
    EXPECT_TRUE(File("a/one.html")->Value(SourceColumn::Include).IsTrue());
    EXPECT_FALSE(project.Records.Source.EnableToc());
    EXPECT_FALSE(history.Undo()) << "nothing left to undo";
}

TEST_F(EditHistoryTest, WhatCountsAsAStep)
{
    // A click the rules refuse is no step.
    EXPECT_FALSE(history.Record("Exclude", [&] { return project.Files.ClickInclude(File("index.html")); }));
    EXPECT_FALSE(history.CanUndo());
    // The callable returned false, so there is neither a step nor a notice to listeners.
    EXPECT_EQ(notices, 0);

    // Steps inside a step are part of it: one undo takes all back.
    const Bytes before = State();
    history.Record("Clear", [&] {
        // Runs while the outer Record is still at work. It adds no step and its label is dropped,
        // so the count below is 1 and the label is the outer one.
        history.Record("Delete", [&] { return project.Toc.Delete(Entry(0)); });
        project.Toc.Clear("eBook");
        return true;
    });
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.UndoLabel(), "Clear");
    history.Undo();
    EXPECT_EQ(State(), before);

    // A new edit ends the redo chain.
    EXPECT_TRUE(history.CanRedo());
    // The undo above left "Clear" to be redone. Recording on top of it throws that away.
    history.Record("Down", [&] { return project.Toc.Down(Entry(0)); });
    EXPECT_FALSE(history.CanRedo());

    // An edit that raises half-way is kept, and the error goes on.
    dir.Write("src/gone.html", "x");
    // Brings gone.html into the file tree. The file is then deleted from disk but its node stays,
    // so the drop finds the node and fails on the missing file.
    project.Refresh();
    // Emptied so that the step found after the throw can be no other than the failed drop.
    history.Clear();
    std::filesystem::remove(dir / "src/gone.html");
    const Bytes unbroken = State();
    EXPECT_THROW(history.Record("Drop",
                                [&] {
                                    return project.Toc.AddFromSource(project.Files, File("gone.html"), nullptr,
                                                                     folder) != nullptr;
                                }),
                 IoError);
    ASSERT_TRUE(history.CanUndo());
    history.Undo();
    EXPECT_EQ(State(), unbroken);
    // One that raises before changing anything is not.
    EXPECT_THROW(history.Record("Nothing", []() -> bool { throw Error("no"); }), Error);
    // The undo above took the last step, so a step here could come from the second throw alone.
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(EditHistoryTest, AnotherProjectEmptiesTheStacks)
{
    // Three ways to put the project in a new state outside the history. After them the kept steps
    // would no longer fit the project, so both stacks must be empty.
    for (const auto& replace : std::vector<std::function<void()>> {
             [&] { project.Reset(); },
             [&] { project.ChooseSourceFolder(dir / "src/a"); },
             [&] { project.NotifyChanged(); },
         }) {
        // The round before may have left the project reset or on src/a. Back on src, the paths
        // used with the fixture's folder match again.
        project.ChooseSourceFolder(dir / "src");
        history.Record("Exclude", [&] { return project.Files.ClickInclude(File("a/two.css")); });
        history.Record("Search", [&] { return project.Files.ClickSearch(File("a/one.html")); });
        // Two steps and one undo leave one entry on either stack, so the checks after replace()
        // cover both.
        history.Undo();
        ASSERT_TRUE(history.CanUndo() && history.CanRedo());
        replace();
        EXPECT_FALSE(history.CanUndo());
        EXPECT_FALSE(history.CanRedo());
    }
}

TEST_F(EditHistoryTest, AnUndoOfTicksKeepsTheNodesAndTellsOnlyTheirRows)
{
    // Counts full resets and single value notices apart, since a reset makes a view build its rows
    // anew and a value notice does not.
    struct Watch : TreeObserver {
        int resets = 0, values = 0;
        void AfterReset() override { ++resets; }
        void ValueChanged(const TreeNode*, size_t) override { ++values; }
    } files, toc;
    project.Files.Nodes().AddObserver(&files);
    project.Toc.Nodes().AddObserver(&toc);
    TreeNode* two = File("a/two.css");
    history.Record("Exclude", [&] { return project.Files.ClickInclude(two); });
    // The click sent notices of its own. Clearing them leaves those of the undo, while resets
    // keeps counting from the start.
    files.values = 0;
    history.Undo();
    EXPECT_EQ(files.resets, 0) << "a view keeps its rows, scroll and selection";
    EXPECT_EQ(files.values, 2) << "Include and Search back (from false to unset); Start was as before";
    EXPECT_TRUE(two->Value(SourceColumn::Include).IsTrue()) << "the same node";
    EXPECT_EQ(toc.resets + toc.values, 0) << "the table was not touched";

    // A change of shape is one reset.
    history.Record("Delete", [&] { return project.Toc.Delete(Entry(0)); });
    history.Undo();
    // The count spans the delete and its undo, which together give one reset.
    EXPECT_EQ(toc.resets, 1);
    EXPECT_EQ(files.resets, 0);
    // The observers are locals and die at the end of this body, while the project lives on in the
    // fixture, so they have to be taken off first.
    project.Files.Nodes().RemoveObserver(&files);
    project.Toc.Nodes().RemoveObserver(&toc);
}

TEST_F(EditHistoryTest, OldStepsGoFirstPastTheLimits)
{
    // Keeps three steps. Of the five renames, those to "Title 0" and "Title 1" are dropped, and
    // undoing the other three ends at the state before "Title 2", which is "Title 1".
    EditHistory small(project, 3);
    for (int i = 0; i < 5; ++i)
        small.Record("Rename", [&] {
            project.Toc.Nodes().SetValue(Entry(0), TocColumn::Toc, "Title " + std::to_string(i));
            return true;
        });
    EXPECT_EQ(small.UndoCount(), 3u);
    while (small.Undo()) {}
    EXPECT_EQ(Entry(0)->Value(TocColumn::Toc).Text(), "Title 1") << "the two oldest steps are gone";

    // Steps that leave a tree as it was share its bytes: five title edits
    // hold the file tree once.
    const size_t files = project.Files.Serialize().size();
    for (int i = 0; i < 5; ++i)
        history.Record("Rename", [&] {
            project.Toc.Nodes().SetValue(Entry(1), TocColumn::Toc, "Name " + std::to_string(i));
            return true;
        });
    // Room for fewer than two file trees, plus a contents tree and a source record for each of the
    // five steps. Five separate copies of the file tree would have to fit in that allowance to
    // pass unnoticed.
    EXPECT_LT(history.HeldBytes(), 2 * files + 5 * (project.Toc.Serialize().size() + sizeof(SourceInfo)));

    // A budget of bytes counts too.
    EditHistory tight(project, 100, files + 1);
    tight.Record("Exclude", [&] { return project.Files.ClickInclude(File("a/two.css")); });
    tight.Record("Include", [&] { return project.Files.ClickInclude(File("a/two.css")); });
    EXPECT_EQ(tight.UndoCount(), 0u) << "a step larger than the budget is not kept";
}

} // namespace
} // namespace folivo
