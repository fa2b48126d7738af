/*
 * Checks the table of contents: editing it by buttons and drags, building it from a source tree,
 * and saving and loading it. An entry holds a title and a path inside the book, with backslashes
 * between folders. AutoToc follows the source tree's displayed order, takes titles from the
 * included files and then prunes folder entries left without children; AddFromSource adds a single
 * file under different title rules. The log tests share the process-wide log settings, which their
 * fixture sets up and partly resets around the test.
 */
#include "project/TocTree.h"

#include "io/Error.h"
#include "io/Text.h"
#include "io/WriteLog.h"
#include "project/SourceTree.h"
#include "project/TreeStream.h"

#include "SourceBuilder.h"
#include "TempDir.h"
#include "TreeShape.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace folivo;
using folivo::test::Shape;
using folivo::test::SourceBuilder;
using folivo::test::TempDir;

namespace {

// The title of a new entry comes from the caller, so the tests pass it in and look for it in the
// expected shapes.
const std::string kNew = "New Document";

// Returns the first entry with this title in creation order, or nullptr. Titles need not be unique
// in a table of contents, but those of the fixture are, so a title is enough to name an entry in
// the case tables.
TreeNode* FindEntry(const TocTree& toc, const std::string& title)
{
    for (size_t i = 0; i < toc.Nodes().Count(); ++i)
        if (toc.Nodes().NodeAt(i)->Value(TocColumn::Toc).Text() == title)
            return toc.Nodes().NodeAt(i);
    return nullptr;
}

TreeNode* FindSource(const SourceTree& tree, const std::string& name)
{
    for (size_t i = 0; i < tree.Nodes().Count(); ++i)
        if (tree.Nodes().NodeAt(i)->Value(SourceColumn::Source).Text() == name)
            return tree.Nodes().NodeAt(i);
    return nullptr;
}

// eBook(A(A1,A2),B,C)
struct Fixture {
    TocTree toc;
    Fixture()
    {
        // Creates the root that the calls below hang their entries on. Child with a null parent
        // adds nothing, as the button cases show.
        toc.Clear("eBook");
        TreeNode* a = toc.Child(toc.Root(), "A");
        toc.Child(a, "A1");
        toc.Child(a, "A2");
        toc.Child(toc.Root(), "B");
        toc.Child(toc.Root(), "C");
    }
};

// Counts resets alone, to show that a command which rebuilds the table reaches a view once.
class Resets : public TreeObserver {
public:
    void AfterReset() override { ++count; }
    int count = 0;
};

// The log's lines without their time stamps.
std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> lines;
    // Drops a prefix of fixed width, 24 characters. A shorter line would make substr throw, so the
    // helper suits only a log in which every line carries its stamp.
    for (const std::string& line : SplitLines(test::ReadText(path)))
        lines.push_back(line.substr(24));
    return lines;
}

} // namespace

TEST(TocTree, ToolbarButtons)
{
    // Held as a std::string so that comparing a row's shape with it compares the text and not two
    // pointers.
    const std::string initial = "eBook(A(A1,A2),B,C)";
    struct Case {
        const char* button;
        const char* focused; // "" for none
        const char* shape;
    } cases[] = {
        {"Insert", "", "eBook(A(A1,A2),B,C,New Document)"},
        {"Insert", "eBook", "eBook(A(A1,A2),B,C,New Document)"},
        // Below the focused entry, at its level: the next line to read.
        {"Insert", "B", "eBook(A(A1,A2),B,New Document,C)"},
        {"Insert", "A1", "eBook(A(A1,New Document,A2),B,C)"},
        {"Insert", "A2", "eBook(A(A1,A2,New Document),B,C)"},
        {"Child", "", "eBook(A(A1,A2),B,C)"},
        {"Child", "eBook", "eBook(A(A1,A2),B,C,New Document)"},
        {"Child", "A1", "eBook(A(A1(New Document),A2),B,C)"},
        {"Delete", "", "eBook(A(A1,A2),B,C)"},
        {"Delete", "eBook", "eBook(A(A1,A2),B,C)"},
        {"Delete", "A", "eBook(B,C)"},
        {"Delete", "A2", "eBook(A(A1),B,C)"},
        {"Up", "eBook", "eBook(A(A1,A2),B,C)"},
        {"Up", "A", "eBook(A(A1,A2),B,C)"},
        {"Up", "A1", "eBook(A(A1,A2),B,C)"},
        {"Up", "B", "eBook(B,A(A1,A2),C)"},
        {"Up", "A2", "eBook(A(A2,A1),B,C)"},
        {"Down", "eBook", "eBook(A(A1,A2),B,C)"},
        {"Down", "C", "eBook(A(A1,A2),B,C)"},
        {"Down", "A2", "eBook(A(A1,A2),B,C)"},
        {"Down", "B", "eBook(A(A1,A2),C,B)"},
        {"Down", "A", "eBook(B,A(A1,A2),C)"},
        {"Top", "", "eBook(A(A1,A2),B,C)"},
        {"Top", "eBook", "eBook(A(A1,A2),B,C)"},
        {"Top", "A", "eBook(A(A1,A2),B,C)"},
        {"Top", "C", "eBook(C,A(A1,A2),B)"},
        {"Bottom", "eBook", "eBook(A(A1,A2),B,C)"},
        {"Bottom", "A", "eBook(B,C,A(A1,A2))"},
        {"Bottom", "A1", "eBook(A(A2,A1),B,C)"},
        {"Bottom", "C", "eBook(A(A1,A2),B,C)"},
        {"Clear", "A", "eBook"},
    };
    for (const auto& c : cases) {
        Fixture f;
        ASSERT_EQ(Shape(f.toc.Nodes()), initial);
        // An empty name stands for no focus and becomes nullptr, which the buttons must accept.
        // Insert then adds at the end of the root, while Child, Delete and Top do nothing.
        TreeNode* focused = *c.focused ? FindEntry(f.toc, c.focused) : nullptr;
        const std::string button = c.button;
        bool changed = false;
        if (button == "Insert" || button == "Child") {
            TreeNode* added = button == "Insert" ? f.toc.Insert(focused, kNew) : f.toc.Child(focused, kNew);
            // Insert and Child report success through the pointer they return, the move and delete
            // buttons through a bool. Both are brought down to one flag, so a single check can
            // cover them.
            changed = added != nullptr;
            if (added) {
                EXPECT_EQ(added->Value(TocColumn::Toc).Text(), kNew);
                EXPECT_TRUE(added->Value(TocColumn::ResPath).IsUnset()) << "a new entry has no path";
            }
        } else if (button == "Delete") {
            changed = f.toc.Delete(focused);
        } else if (button == "Up") {
            changed = f.toc.Up(focused);
        } else if (button == "Down") {
            changed = f.toc.Down(focused);
        } else if (button == "Top") {
            changed = f.toc.Top(focused);
        } else if (button == "Bottom") {
            changed = f.toc.Bottom(focused);
        } else {
            f.toc.Clear("eBook");
            changed = true;
        }
        const std::string name = std::string(c.button) + " on " + (*c.focused ? c.focused : "nothing");
        EXPECT_EQ(Shape(f.toc.Nodes()), c.shape) << name;
        // The expected result is derived from the shapes: a button must report a change exactly
        // when the tree looks different. Up on A, already the first of its siblings, leaves the
        // shape alone and must return false; Up on B gives "eBook(B,A(A1,A2),C)" and must return
        // true.
        EXPECT_EQ(changed, c.shape != initial) << name;
    }
}

TEST(TocTree, RootMovesOnlyAmongSeveralTopLevelEntries)
{
    Fixture f;
    // A null parent adds a second top-level entry. The root now has a sibling to move past, which
    // it lacks in the button cases.
    f.toc.Nodes().Append(nullptr, {"Other"});
    EXPECT_TRUE(f.toc.Bottom(FindEntry(f.toc, "eBook")));
    EXPECT_EQ(Shape(f.toc.Nodes()), "Other eBook(A(A1,A2),B,C)");
    EXPECT_FALSE(f.toc.Delete(FindEntry(f.toc, "Other"))) << "every top-level entry counts as a root";
}

TEST(TocTree, EditableCellsAndEntryMoves)
{
    Fixture f;
    TreeNode* root = f.toc.Root();
    EXPECT_TRUE(f.toc.CanEditCell(root, TocColumn::Toc));
    EXPECT_FALSE(f.toc.CanEditCell(root, TocColumn::ResPath)) << "the root has no path";
    EXPECT_TRUE(f.toc.CanEditCell(FindEntry(f.toc, "A1"), TocColumn::ResPath));
    // The same entry may have its path edited, so it is the column number that is refused here.
    EXPECT_FALSE(f.toc.CanEditCell(FindEntry(f.toc, "A1"), 2));

    // As a child, the entry goes to the end of the target's children; otherwise it goes in front
    // of the target, at its level. A cannot go under A1, its own child, and B cannot go beside
    // eBook, where it would become a second root. B dropped onto its own parent is still a move:
    // it leaves its place and returns as the last child.
    struct Case {
        const char* entry;
        const char* target;
        bool asChild;
        const char* shape; // nullptr: refused
    } cases[] = {
        {"A1", "B", true, "eBook(A(A2),B(A1),C)"},
        {"C", "A", false, "eBook(C,A(A1,A2),B)"},
        {"C", "A2", false, "eBook(A(A1,C,A2),B)"},
        {"A", "A1", true, nullptr},
        {"A", "A", true, nullptr},
        {"eBook", "B", true, nullptr},
        {"B", "eBook", false, nullptr},
        {"B", "eBook", true, "eBook(A(A1,A2),C,B)"},
    };
    for (const auto& c : cases) {
        Fixture g;
        const bool moved = g.toc.MoveEntry(FindEntry(g.toc, c.entry), FindEntry(g.toc, c.target), c.asChild);
        EXPECT_EQ(moved, c.shape != nullptr) << c.entry << " onto " << c.target;
        // A refused move must also leave the tree as the fixture built it.
        EXPECT_EQ(Shape(g.toc.Nodes()), c.shape ? c.shape : "eBook(A(A1,A2),B,C)") << c.entry << " onto " << c.target;
    }
}

TEST(TocTree, AutoTocFromPageTitlesAndFolders)
{
    TempDir dir;
    dir.Write("index.html", "<html><head><title>Home</title></head></html>");
    dir.Write("sub/a.htm", "<p>no title</p>");
    dir.Write("sub/b.htm", "<title>Excluded</title>");
    SourceTree source;
    source.SetSourceFolder(dir.Folder(), "eBook");
    // The click unticks a file the scan had included, so neither it nor its title may turn up in
    // the table.
    source.ClickInclude(FindSource(source, "b.htm"));

    TocTree toc;
    toc.Clear("old");
    // Old content that AutoToc has to replace rather than add to. The observer joins after it, so
    // that these edits are not counted.
    toc.Child(toc.Root(), "stale");
    Resets resets;
    toc.Nodes().AddObserver(&resets);
    toc.AutoToc(source, dir.Folder(), "eBook");

    EXPECT_EQ(resets.count, 1) << "the whole command reaches a view as one reset";
    EXPECT_EQ(Shape(toc.Nodes(), TocColumn::Toc), "eBook(sub(a.htm),Home)");
    // The same tree read through its paths. The root's is unset and shows as '~', the folder's is
    // an empty text and shows as nothing, and a page's path is relative to the source folder.
    EXPECT_EQ(Shape(toc.Nodes(), TocColumn::ResPath), "~((sub\\a.htm),index.html)");
    const TreeValue& groupPath = FindEntry(toc, "sub")->Value(TocColumn::ResPath);
    EXPECT_TRUE(groupPath.IsText() && groupPath.Text().empty()) << "a folder entry has an empty path";
}

TEST(TocTree, AutoTocTitles)
{
    TempDir dir;
    dir.Write("blank.htm", "<title> \r\n\t</title>");
    dir.Write("spaced.htm", "<TITLE> Spaced </TITLE>");
    dir.Write("quote.html", "<Title>A &quot;B&quot;</Title>");
    // The leading bytes are not valid UTF-8, so reading a title must not depend on the file being
    // clean text. Dropping this kind of file by hand gives its file name instead, as a later test
    // shows.
    dir.Write("pic.jpg", "\xff\xd8<title>not a page</title>");
    dir.Write("plain.txt", "just text");
    SourceTree source;
    source.SetSourceFolder(dir.Folder(), "eBook");
    TocTree toc;
    toc.AutoToc(source, dir.Folder(), "eBook");

    const std::pair<const char*, const char*> want[] = {
        {"blank.htm", "blank.htm"}, // a blank title gives the file name
        {"spaced.htm", "Spaced"}, // blanks collapsed, as a browser shows the title
        {"quote.html", "A \"B\""},  {"pic.jpg", "not a page"}, // every included file is read for a title
        {"plain.txt", "plain.txt"},
    };
    // Stops the test before the loop asks for five children that may not exist.
    ASSERT_EQ(toc.Root()->ChildCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const TreeNode* entry = toc.Root()->Child(i);
        const std::string path = entry->Value(TocColumn::ResPath).Text();
        bool found = false;
        // Titles are matched by path, so the test does not care in which order the entries come.
        // The flag catches an entry whose path is in no row.
        for (const auto& [file, title] : want)
            if (path == file) {
                found = true;
                EXPECT_EQ(entry->Value(TocColumn::Toc).Text(), title) << file;
            }
        EXPECT_TRUE(found) << path;
    }
}

// Turns logging on for the tests that read the log. The log file lies in the temporary folder
// itself, so these tests keep their pages in a subfolder; otherwise a scan could pick up the log
// as a source file.
class TocLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLogFileName(dir / "log.txt");
        SetCommandLine(std::vector<std::string> {"/debug"});
    }
    // The command line is shared by the whole process. Clearing it takes the debug switch away
    // again, so that tests run later do not start with it.
    void TearDown() override { SetCommandLine(std::vector<std::string> {}); }
    TempDir dir;
};

TEST_F(TocLog, PruneWalksByCreationIndexAndLogsEachVisit)
{
    // Only the two included files are written to disk. The excluded ones exist just in the tree,
    // which is enough because AutoToc does not open them.
    dir.Write("pages/g/n.htm", "<title>N</title>");
    dir.Write("pages/page.txt", "text");
    const std::string folder = dir / "pages/";
    SourceBuilder s(folder);
    TreeNode* g = s.Folder("g");
    s.File(g, "g/n.htm");
    TreeNode* e2 = s.Folder("e2");
    s.File(e2, "e2/y.htm", false);
    TreeNode* e1 = s.Folder("e1");
    s.File(e1, "e1/x.htm", false);
    s.File(s.root, "page.txt");
    // Folders go in at the front, so the displayed order is the reverse of the order in which they
    // were added. AutoToc follows it, and the log below depends on it, so a different shape stops
    // the test here.
    ASSERT_EQ(Shape(s.tree.Nodes()), "eBook(e1(x.htm),e2(y.htm),g(n.htm),page.txt)");

    TocTree toc;
    toc.AutoToc(s.tree, folder, "eBook");
    EXPECT_EQ(Shape(toc.Nodes()), "eBook(g(N),page.txt)");
    // The number after the bar and path is the index visited, and the count is taken before any
    // deletion. The walk starts at 1, past the root, with 6 nodes. Deleting e1 moves e2 down to
    // index 1, so the index stays put and the count falls to 5, then to 4 after e2. From g on
    // nothing is deleted and the index runs 1, 2, 3. Advancing after a deletion would skip the
    // entry that moved down.
    const std::vector<std::string> expected = {
        "e1| 1",
        "has children False",
        "Nodes count6",
        "delete",
        "e2| 1",
        "has children False",
        "Nodes count5",
        "delete",
        "g| 1",
        "has children True",
        "Nodes count4",
        "N|g\\n.htm 2",
        "has children False",
        "Nodes count4",
        "page.txt|page.txt 3",
        "has children False",
        "Nodes count4",
    };
    EXPECT_EQ(LogLines(dir / "log.txt"), expected);
}

TEST_F(TocLog, FolderWithEveryFileExcludedLeavesNoEntry)
{
    dir.Write("book/only/x.htm", "<title>X</title>");
    dir.Write("book/only/y.txt", "y");
    SourceTree source;
    source.SetSourceFolder(dir / "book/", "eBook");
    source.ClickInclude(FindSource(source, "x.htm"));
    source.ClickInclude(FindSource(source, "y.txt"));
    TocTree toc;
    toc.AutoToc(source, dir / "book/", "eBook");
    EXPECT_EQ(Shape(toc.Nodes()), "eBook");
    // Two nodes at the time of the visit: the root and the folder entry, which is logged and then
    // deleted.
    EXPECT_EQ(LogLines(dir / "log.txt"),
              (std::vector<std::string> {"only| 1", "has children False", "Nodes count2", "delete"}));
}

// One broken link among many pages: its entry is titled with its file name,
// the rest of the table is built (and pruned) as usual, and the page is named
// for the caller to mention.
TEST(TocTree, AutoTocTitlesAPageThatCannotBeReadWithItsNameAndGoesOn)
{
    TempDir dir;
    dir.Write("ok.htm", "<title>Fine</title>");
    dir.Write("after.htm", "<title>After</title>");
    std::filesystem::create_symlink(dir / "nowhere.htm", dir / "link.htm");
    // The tree is built by hand because a scan would not list gone.htm, which does not exist.
    SourceBuilder s(dir.Folder());
    TreeNode* e1 = s.Folder("e1");
    s.File(e1, "e1/x.htm", false);
    s.File(s.root, "ok.htm");
    s.File(s.root, "gone.htm");
    s.File(s.root, "link.htm");
    s.File(s.root, "after.htm");

    TocTree toc;
    toc.Clear("eBook");
    Resets resets;
    toc.Nodes().AddObserver(&resets);
    toc.AutoToc(s.tree, dir.Folder(), "eBook");
    EXPECT_EQ(resets.count, 1);
    // The two unreadable pages keep their places between the readable ones, so an error on one
    // page does not end the loop.
    EXPECT_EQ(Shape(toc.Nodes()), "eBook(Fine,gone.htm,link.htm,After)") << "the empty folder pruned";
    EXPECT_EQ(toc.Root()->Child(1)->Value(TocColumn::ResPath).Text(), "gone.htm");
    EXPECT_EQ(toc.UnreadablePages(), (std::vector<std::string> {dir / "gone.htm", dir / "link.htm"}));

    // A second run on the same table: a list that was not cleared first would hold four names.
    toc.AutoToc(s.tree, dir.Folder(), "eBook");
    EXPECT_EQ(toc.UnreadablePages().size(), 2u) << "each run names its own, not those of the run before";
}

TEST(TocTree, AutoTocWithoutSourceGivesTheRootOnly)
{
    SourceTree source;
    TocTree toc;
    // The source tree was never scanned. The root of the table takes its title from the argument,
    // so it appears even with nothing to copy.
    toc.AutoToc(source, "", "Book");
    EXPECT_EQ(Shape(toc.Nodes()), "Book");
}

TEST(TocTree, DropFromTheSourceTree)
{
    TempDir dir;
    dir.Write("Index.HTML", "<title>Big</title>");
    dir.Write("page.html", "<p>none</p>");
    dir.Write("sub/intro.htm", "<title>Intro</title>");
    dir.Write("pic.jpg", "<title>Picture</title>");
    dir.Write("lost.htm", "<title>Lost</title>");
    SourceTree source;
    source.SetSourceFolder(dir.Folder(), "eBook");
    // Removed after the scan, so the source tree still lists a file that can no longer be opened.
    std::filesystem::remove(dir / "lost.htm");

    TocTree toc;
    toc.Clear("eBook");
    TreeNode* target = toc.Child(toc.Root(), "Target");

    // By hand, a title is read only for an extension in lower-case .htm or .html; other files get
    // their file name, even pic.jpg, which holds a title element. A page without that element gets
    // an empty title, where AutoToc would fall back on the file name.
    struct Case {
        const char* file;
        bool onTarget;
        const char* title; // nullptr: unset
        const char* path;
    } cases[] = {
        {"Index.HTML", false, "Index.HTML", "index.html"}, // upper-case extension: titled by file name
        {"page.html", false, "", "page.html"}, // no title element: empty title
        {"intro.htm", true, "Intro", "sub\\intro.htm"},
        {"pic.jpg", true, "pic.jpg", "pic.jpg"},
    };
    // The rows share one table, so entries pile up and each new one must come last under its
    // parent. A null target means the root.
    for (const auto& c : cases) {
        TreeNode* entry =
            toc.AddFromSource(source, FindSource(source, c.file), c.onTarget ? target : nullptr, dir.Folder());
        ASSERT_NE(entry, nullptr) << c.file;
        EXPECT_EQ(entry->Parent(), c.onTarget ? target : toc.Root()) << c.file;
        EXPECT_EQ(entry->Row(), entry->Parent()->ChildCount() - 1) << c.file << " goes last";
        // An empty title must still be a text value, which the text comparison alone might not
        // tell from an unset one.
        EXPECT_TRUE(entry->Value(TocColumn::Toc).IsText()) << c.file;
        EXPECT_EQ(entry->Value(TocColumn::Toc).Text(), c.title) << c.file;
        EXPECT_EQ(entry->Value(TocColumn::ResPath).Text(), c.path) << c.file;
    }
    // The comma before the closing bracket belongs to page.html, whose title is empty.
    EXPECT_EQ(Shape(toc.Nodes()), "eBook(Target(Intro,pic.jpg),Index.HTML,)");

    // The root and folders of the source tree are no pages, so nothing is returned for them.
    EXPECT_EQ(toc.AddFromSource(source, source.Root(), nullptr, dir.Folder()), nullptr);
    EXPECT_EQ(toc.AddFromSource(source, FindSource(source, "sub"), nullptr, dir.Folder()), nullptr);

    // The entry is added and given its path before the file is read. When reading fails, the
    // exception leaves that entry in the table, and a caller that catches it has to reckon with an
    // entry whose title is unset.
    EXPECT_THROW(toc.AddFromSource(source, FindSource(source, "lost.htm"), nullptr, dir.Folder()), IoError);
    const TreeNode* lost = toc.Root()->Child(toc.Root()->ChildCount() - 1);
    EXPECT_EQ(lost->Value(TocColumn::ResPath).Text(), "lost.htm") << "the entry stays with its path";
    EXPECT_TRUE(lost->Value(TocColumn::Toc).IsUnset()) << "and without a title";
}

TEST(TocTree, SerializeAndLoad)
{
    Fixture f;
    // Gives one entry a path, so that the saved bytes carry both columns.
    f.toc.Nodes().SetValue(FindEntry(f.toc, "A1"), TocColumn::ResPath, "a1.htm");
    const Bytes bytes = f.toc.Serialize();

    TocTree loaded;
    loaded.Load(bytes);
    EXPECT_EQ(Shape(loaded.Nodes()), "eBook(A(A1,A2),B,C)");
    EXPECT_EQ(loaded.Serialize(), bytes);
    loaded.Load({});
    EXPECT_EQ(loaded.Serialize(), bytes) << "empty bytes leave the tree as it is";

    SourceTree source;
    // A missing folder still yields a root, so the bytes are a valid source tree. They are refused
    // for being the wrong kind of tree, not for being empty or damaged.
    source.SetSourceFolder("/nowhere/", "eBook");
    EXPECT_THROW(loaded.Load(source.Serialize()), FormatError);
    EXPECT_EQ(loaded.Serialize(), bytes);

    // Reads the entries from the bytes without building a TocTree. They come in creation order,
    // eBook, A, A1, A2, B, C, which puts A1 at index 2; the size is asserted first because that
    // index is used directly.
    const auto entries = ReadTocEntries(bytes);
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(entries[2].Title, "A1");
    EXPECT_EQ(entries[2].ResPath, "a1.htm");
}
