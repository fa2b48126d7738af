/*
 * Checks how a source tree is built from a folder on disk, how ticks mark start page, search and
 * inclusion, and how the tree is saved and loaded. A scan by SetSourceFolder comes first and sets
 * default ticks. EnsureStartPage then picks a start page, clicks change single ticks, and
 * GetIncludeList, GetSearchList and GetStartPage read the result back. Two orders run side by
 * side: the displayed order, with folders at the front, and the creation order, which NodeAt and
 * the lists follow. Scan tests work on real temporary folders, while tick tests build a tree by
 * hand under /src/ and need no files.
 */
#include "project/SourceTree.h"

#include "io/Error.h"
#include "project/TreeStream.h"

#include "TempDir.h"
#include "SourceBuilder.h"
#include "TreeShape.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace folivo;
using folivo::test::CreationOrder;
using folivo::test::Shape;
using folivo::test::TempDir;
using Builder = folivo::test::SourceBuilder;
namespace fs = std::filesystem;

namespace {

// Walks the nodes in creation order and compares the stored name, not the path. With two entries
// of one name the earlier one is returned, and an unknown name gives nullptr, so a test that
// passes the result straight on must use a name that is in the tree.
TreeNode* Find(const SourceTree& tree, const std::string& name)
{
    for (size_t i = 0; i < tree.Nodes().Count(); ++i)
        if (tree.Nodes().NodeAt(i)->Value(SourceColumn::Source).Text() == name)
            return tree.Nodes().NodeAt(i);
    return nullptr;
}

// Packs three ticks into one string, in the order start page, search, include. An unset value is
// tested first and becomes '~', so it stays distinct from false: "F~T" is an included file that is
// not the start page and has no search tick set, while "FFT" has one that was cleared.
std::string Ticks(const TreeNode* node)
{
    std::string s;
    for (size_t c : {SourceColumn::StartPage, SourceColumn::Search, SourceColumn::Include}) {
        const TreeValue& v = node->Value(c);
        s += v.IsUnset() ? '~' : v.IsTrue() ? 'T' : 'F';
    }
    return s;
}

// Counts what a view would be told, so a test can tell a single reset from a stream of inserts and
// moves.
class Counter : public TreeObserver {
public:
    void AfterInsert(const TreeNode*, size_t) override { ++inserts; }
    void AfterMove(const TreeNode*, size_t, const TreeNode*, size_t) override { ++moves; }
    void AfterReset() override { ++resets; }
    int inserts = 0, moves = 0, resets = 0;
};

} // namespace

// Expects a flat layout: a folder hangs directly off the root, however deep it lies on disk, and
// goes in at the front. Here a is created first and b after it, so b is displayed before a, with
// inner.htm under b. Files of the scanned folder itself follow the folders in listing order.
TEST(SourceTree, FoldersGoToTheFrontOfTheRootInReverseDiscovery)
{
    TempDir dir;
    dir.Write("a/b/inner.htm", "x");
    dir.Write("x.txt", "x");
    dir.Write("y.HTM", "x");
    dir.Write(".hidden", "x");

    SourceTree tree;
    Counter counter;
    // The observer has to be attached before the scan, otherwise the counts below would miss its
    // notifications.
    tree.Nodes().AddObserver(&counter);
    // The return value is the path of the book to be written, the source folder plus the given
    // name. Folder() ends with a slash, whereas Path(), used further down, does not.
    EXPECT_EQ(tree.SetSourceFolder(dir.Folder(), "eBook"), dir.Folder() + "eBook") << "no program suffix here";
    EXPECT_EQ(counter.resets, 1);
    EXPECT_EQ(counter.inserts + counter.moves, 0) << "a scan reaches a view as one reset";

    // Names come in the Windows listing order, by name with letter case ignored.
    EXPECT_EQ(Shape(tree.Nodes()), "eBook(b(inner.htm),a,.hidden,x.txt,y.HTM)") << "b is not a child of a";
    // Creation order is depth first: a, then b inside it, then inner.htm, before the scan returns
    // to x.txt. It differs from the displayed order above, where b comes before a.
    EXPECT_EQ(CreationOrder(tree.Nodes()), "eBook .hidden a b inner.htm x.txt y.HTM");

    const TreeNode* root = tree.Root();
    EXPECT_TRUE(root->Value(SourceColumn::IsDir).IsTrue());
    EXPECT_EQ(Ticks(root), "~~~");
    const TreeNode* b = Find(tree, "b");
    EXPECT_EQ(Ticks(b), "~~~");
    EXPECT_TRUE(b->Value(SourceColumn::IsDir).IsTrue());
    EXPECT_EQ(b->Value(SourceColumn::RealPath).Text(), dir.Path() + "/a/b");
    EXPECT_EQ(Find(tree, "a")->ChildCount(), 0u) << "an empty folder stays an entry without children";
    EXPECT_EQ(Find(tree, "inner.htm")->Value(SourceColumn::RealPath).Text(), dir.Path() + "/a/b/inner.htm");
    // These three lines fix the defaults of a scan. Being included does not depend on the
    // extension, but the search tick does: .txt gets it, while .HTM and a name such as .hidden
    // leave it unset rather than false.
    EXPECT_EQ(Ticks(Find(tree, "x.txt")), "FTT");
    EXPECT_EQ(Ticks(Find(tree, "y.HTM")), "F~T") << "the extension must match in letter case";
    EXPECT_EQ(Ticks(Find(tree, ".hidden")), "F~T") << "hidden entries are listed";
    EXPECT_TRUE(Find(tree, "x.txt")->Value(SourceColumn::IsDir).IsFalse());
}

TEST(SourceTree, FoldersShowTheirPathSoTwoOfOneNameDiffer)
{
    TempDir dir;
    dir.Write("c-api/x.htm", "x");
    dir.Write("whatsnew/c-api/y.htm", "x");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    std::vector<std::string> shown;
    // ShownName puts the path below the given folder in place of a folder's bare name and adds a
    // slash. For the second c-api, the real path less the base gives whatsnew/c-api, shown as
    // "whatsnew/c-api/". Files and the root keep their plain names.
    for (size_t i = 0; i < tree.Nodes().Count(); ++i)
        shown.push_back(tree.ShownName(tree.Nodes().NodeAt(i), dir.Folder()));
    EXPECT_EQ(shown, (std::vector<std::string> {"eBook", "c-api/", "x.htm", "whatsnew/", "whatsnew/c-api/", "y.htm"}));
    // Only shown so: the stored name stays.
    EXPECT_EQ(Find(tree, "c-api")->Value(SourceColumn::Source).Text(), "c-api");
    // The base is passed without its closing slash here and must give the same result as with it.
    EXPECT_EQ(tree.ShownName(Find(tree, "y.htm")->Parent(), dir.Path()), "whatsnew/c-api/");
    // A loaded tree from a folder elsewhere shows the names as stored.
    EXPECT_EQ(tree.ShownName(Find(tree, "whatsnew"), "/elsewhere/"), "whatsnew/");
}

TEST(SourceTree, ListingOrderIgnoresLetterCaseSoEveryMachineScansAlike)
{
    TempDir dir;
    for (const char* name : {"c.htm", "B.htm", "a.htm", "b.htm"})
        dir.Write(name, "x");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    // With case ignored, B.htm and b.htm compare equal, so a second rule has to settle them. The
    // expected order puts the capital first, which is also their byte order (0x42 before 0x62).
    // Without a fixed rule the result could depend on how the file system happens to list the
    // folder.
    EXPECT_EQ(CreationOrder(tree.Nodes()), "eBook a.htm B.htm b.htm c.htm");
    tree.EnsureStartPage();
    EXPECT_EQ(tree.GetStartPage(dir.Folder()), "a.htm");
}

TEST(SourceTree, ListingComparesUpperCasedNamesAsNtfsDoes)
{
    // Upper-cased, the letters come before [ \ ] ^ _ and the backquote;
    // lower-cased they would come after them.
    TempDir dir;
    for (const char* name : {"_nav.html", "index.html", "`b.txt", "^a.txt", "[x].htm", "]y.txt", "Z.txt", "1.txt"})
        dir.Write(name, "x");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    EXPECT_EQ(CreationOrder(tree.Nodes()), "eBook 1.txt index.html Z.txt [x].htm ]y.txt ^a.txt _nav.html `b.txt");
    tree.EnsureStartPage();
    EXPECT_EQ(tree.GetStartPage(dir.Folder()), "index.html");
}

TEST(SourceTree, ABookBuiltIntoTheFolderIsListedButNotIncluded)
{
    TempDir dir;
    dir.Write("index.html", "x");
    dir.Write("MyBook", "an earlier book");
    dir.Write("sub/MyBook", "a file that only shares the name");
    SourceTree tree;
    const std::string output = tree.SetSourceFolder(dir.Folder(), "MyBook");
    // The test stops here if the output path is wrong, because the checks below recognise the
    // earlier book by comparing its real path with this value.
    ASSERT_EQ(output, dir / "MyBook");
    const TreeNode* book = tree.Root()->Child(2); // after the folder "sub" and index.html
    ASSERT_EQ(book->Value(SourceColumn::RealPath).Text(), output);
    // An excluded file has its search tick cleared to false, not left unset, so the expected
    // string is "FFF" and not "F~F".
    EXPECT_EQ(Ticks(book), "FFF");
    // The exclusion goes by the full path, not by the name: sub/MyBook stays in the list although
    // it is called the same as the book.
    EXPECT_EQ(tree.GetIncludeList(), (std::vector<std::string> {dir / "index.html", dir / "sub/MyBook"}));
}

TEST(SourceTree, BackslashInANameThatClashesWithASubfolderIsReported)
{
    TempDir dir;
    // On this platform a backslash is an ordinary character in a file name, so this is one file in
    // the top folder. In a book path the backslash separates folders, so a/b.htm also becomes
    // a\b.htm and the two meet.
    dir.Write("a\\b.htm", "the name holds a backslash");
    dir.Write("a/b.htm", "in the folder a");
    // A near miss: its book path starts like the clashing one when case is ignored, but goes on
    // with .txt, so it must not be reported.
    dir.Write("a/B.HTM.txt", "x");
    dir.Write("x.htm", "x");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    const auto collisions = tree.BookPathCollisions(dir.Folder());
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].BookPath, "a\\b.htm");
    EXPECT_EQ(collisions[0].First, dir / "a/b.htm") << "creation order: the folder's files come first";
    EXPECT_EQ(collisions[0].Second, dir / "a\\b.htm");

    // Names that differ only in letter case share a book path without clashing.
    EXPECT_TRUE(FindBookPathCollisions({dir / "x.htm", dir / "X.HTM"}, dir.Folder()).empty());
    // Of the three pairs, A\B.htm and a\b.htm differ only in case and do not clash. The other two
    // pairs set a/b.htm against a name holding a backslash, so they differ in more than case, and
    // two collisions are expected.
    EXPECT_EQ(FindBookPathCollisions({dir / "a/b.htm", dir / "A\\B.htm", dir / "a\\b.htm"}, dir.Folder()).size(), 2u);
}

TEST(SourceTree, BookFolderExample)
{
    TempDir dir;
    dir.Write("index.html", "<title>Home</title>");
    dir.Write("Readme.TXT", "r");
    dir.Write("pic.jpg", "p");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    tree.EnsureStartPage();

    EXPECT_EQ(tree.Root()->ChildCount(), 3u);
    // The scan gives this page its search and include ticks; the first T comes from
    // EnsureStartPage.
    EXPECT_EQ(Ticks(Find(tree, "index.html")), "TTT");
    EXPECT_EQ(Ticks(Find(tree, "Readme.TXT")), "F~T");
    EXPECT_EQ(Ticks(Find(tree, "pic.jpg")), "F~T");
    EXPECT_EQ(tree.GetStartPage(dir.Folder()), "index.html");
    // The search list takes files whose search tick is true, so the two files with an unset tick
    // are left out here, although they count among the three included files below.
    EXPECT_EQ(tree.GetSearchList(), std::vector<std::string> {dir.Folder() + "index.html"});
    EXPECT_EQ(tree.GetIncludeList().size(), 3u);
}

TEST(SourceTree, MissingFolderGivesOnlyTheRoot)
{
    TempDir dir;
    SourceTree tree;
    // A folder that does not exist is no error: the scan returns normally and leaves a root marked
    // as a folder. Later calls must cope with that bare root, so EnsureStartPage finds nothing to
    // mark and GetStartPage returns an empty string.
    tree.SetSourceFolder(dir / "gone/", "Book");
    EXPECT_EQ(Shape(tree.Nodes()), "Book");
    EXPECT_TRUE(tree.Root()->Value(SourceColumn::IsDir).IsTrue());
    EXPECT_TRUE(tree.GetIncludeList().empty());
    EXPECT_TRUE(tree.GetSearchList().empty());
    tree.EnsureStartPage();
    EXPECT_EQ(tree.GetStartPage(dir.Folder()), "");
    EXPECT_FALSE(tree.Serialize().empty()) << "the root alone is a tree";
}

TEST(SourceTree, LinksPointingUpDoNotMakeTheScanEndless)
{
    // Two trees, each with one loop, so that a scan without the guard
    // fails quickly (a path too long to open) instead of branching forever.
    TempDir dir;
    dir.Write("one/sub/page.htm", "x");
    dir.Write("one/other/f.txt", "x");
    // A relative link target is resolved from the folder that holds the link, so "up" in one/sub
    // leads back to one, the folder being scanned. The alias below is different: it closes no loop
    // but gives one folder a second name.
    fs::create_directory_symlink("..", dir / "one/sub/up");
    fs::create_directory_symlink(dir / "one/other", dir / "one/alias");
    dir.Write("two/g.txt", "x");
    fs::create_directory_symlink(".", dir / "two/self");

    SourceTree one;
    one.SetSourceFolder(dir / "one/", "eBook");
    SourceTree two;
    two.SetSourceFolder(dir / "two/", "eBook");
    for (const TreeNode* node : {Find(one, "up"), Find(two, "self")}) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->Value(SourceColumn::IsDir).IsTrue()) << "a link to a folder is listed as a folder";
        EXPECT_EQ(node->ChildCount(), 0u) << "but not entered: its folder was scanned already";
    }
    EXPECT_EQ(Find(one, "sub")->ChildCount(), 1u) << "up";
    // The same folder under two names is entered once, under the name met first.
    EXPECT_EQ(Find(one, "other")->ChildCount() + Find(one, "alias")->ChildCount(), 1u);
    EXPECT_EQ(one.Nodes().Count(), 7u) << "the root, sub, page.htm, up, other, f.txt, alias";
    // The root, g.txt and the link itself. Entering the link would list g.txt again.
    EXPECT_EQ(two.Nodes().Count(), 3u);
}

// A pipe, a socket, a device and a link to one are no book files: the scan
// leaves them out (the compile would refuse them) and names them.
TEST(SourceTree, PipesSocketsAndDevicesAreLeftOutAndNamed)
{
    TempDir dir;
    dir.Write("page.htm", "x");
    dir.Write("sub/more.htm", "x");
    ASSERT_EQ(::mkfifo((dir / "pipe.htm").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((dir / "sub/deep.fifo").c_str(), 0644), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string socketPath = dir / "socket.txt";
    // The path field of a socket address has a fixed size. The strict comparison leaves room for a
    // closing zero, which the copy below does not write; it is there because the whole address was
    // zeroed at its declaration.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    // Binding is what creates the socket's entry in the folder. That entry stays on disk when the
    // descriptor is closed.
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The link is judged by what it leads to, here a device, so it is skipped under the link's own
    // path. The next link leads nowhere, so there is no special file to find and it stays in the
    // tree.
    fs::create_symlink("/dev/null", dir / "null.htm");
    fs::create_symlink(dir / "nowhere", dir / "dangling.htm");

    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    ::close(sock);
    EXPECT_EQ(Shape(tree.Nodes()), "eBook(sub(more.htm),dangling.htm,page.htm)")
        << "a link to nothing stays: it is a missing file, which the compile skips";
    // Skipped files are named by full path in the order the scan meets them: null.htm, pipe.htm
    // and socket.txt of the top folder, then the one inside sub.
    EXPECT_EQ(tree.SkippedSpecialFiles(), (std::vector<std::string> {dir / "null.htm", dir / "pipe.htm",
                                                                     dir / "socket.txt", dir / "sub/deep.fifo"}));
    tree.SetSourceFolder(dir / "sub/", "eBook");
    EXPECT_EQ(tree.SkippedSpecialFiles(), (std::vector<std::string> {dir / "sub/deep.fifo"}))
        << "a new scan starts afresh";
}

// Only the folder's own index page counts: one in a subfolder is just a page.
TEST(SourceTree, AnIndexPageOfASubfolderIsNoFrontPage)
{
    TempDir dir;
    for (const char* name : {"about.html", "sub/index.html", "zeta.html"})
        dir.Write(name, "x");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    tree.EnsureStartPage();
    EXPECT_EQ(tree.GetStartPage(dir.Folder()), "about.html");
    // The front page is recognised whatever its letter case, although .HTML does not count as a
    // page extension elsewhere. GetStartPage returns the book path in lower case, hence
    // "index.html" below.
    dir.Write("INDEX.HTML", "x");
    tree.SetSourceFolder(dir.Folder(), "eBook");
    tree.EnsureStartPage();
    EXPECT_EQ(tree.GetStartPage(dir.Folder()), "index.html");
}

// The Python documentation lists about.html first; its front page is index.html.
TEST(SourceTree, ThePythonDocumentationOpensOnItsFrontPage)
{
    const std::string docs = "/usr/share/doc/python3.11/html/";
    // The test depends on a package of the machine it runs on, so its absence skips the test
    // instead of failing it.
    if (!fs::exists(docs + "index.html"))
        GTEST_SKIP() << "python3.11-doc is not installed";
    SourceTree tree;
    tree.SetSourceFolder(docs, "eBook");
    tree.EnsureStartPage();
    EXPECT_EQ(tree.GetStartPage(docs), "index.html");
}

TEST(SourceTree, EnsureStartPageMarksTheLastDisplayedFileOnTheWay)
{
    // Listed in this order: b.txt, then dir holding index.html.
    Builder t;
    t.File(t.root, "b.txt");
    TreeNode* dir = t.Folder("dir");
    t.File(dir, "index.html");
    ASSERT_EQ(Shape(t.tree.Nodes()), "eBook(dir(index.html),b.txt)");

    // The walk follows creation order and meets b.txt first. That is the last file displayed, so
    // it is marked, but the walk goes on until it finds a page and marks index.html too. Lying
    // under dir, index.html does not count as the folder's own front page, which would have been
    // chosen before the walk.
    t.tree.EnsureStartPage();
    EXPECT_TRUE(Find(t.tree, "b.txt")->Value(SourceColumn::StartPage).IsTrue());
    EXPECT_TRUE(Find(t.tree, "index.html")->Value(SourceColumn::StartPage).IsTrue());
    EXPECT_EQ(t.tree.GetStartPage("/src/"), "b.txt") << "the first start page in creation order";
}

TEST(SourceTree, EnsureStartPageCases)
{
    // The rows show an order of choice: an included front page, with index.html before index.htm
    // before default.htm, then the first included .htm or .html file, then the last file if it is
    // included. With a.txt included and b.jpg excluded, no rule applies and the start page is
    // empty.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, bool>> files; // name, included; in listing order
        const char* startPage;
    } cases[] = {
        {"first html in creation order", {{"a.txt", true}, {"b.htm", true}, {"c.html", true}}, "b.htm"},
        {"excluded html skipped", {{"a.htm", false}, {"b.html", true}}, "b.html"},
        {"upper-case extension is no html", {{"A.HTM", true}, {"b.jpg", true}}, "b.jpg"},
        {"last file excluded: none", {{"a.txt", true}, {"b.jpg", false}}, ""},
        {"the folder's index page before the first page", {{"about.html", true}, {"index.html", true}}, "index.html"},
        {"index.htm and default.htm in turn",
         {{"a.htm", true}, {"default.htm", true}, {"index.htm", true}},
         "index.htm"},
        {"default.htm", {{"a.htm", true}, {"Default.HTM", true}}, "default.htm"},
        {"an excluded index page is no start page", {{"about.html", true}, {"index.html", false}}, "about.html"},
        {"no file", {}, ""},
    };
    for (const auto& c : cases) {
        // EnsureStartPage leaves marks in the tree, so a row needs a tree of its own.
        Builder t;
        for (const auto& [name, include] : c.files)
            t.File(t.root, name, include);
        t.tree.EnsureStartPage();
        EXPECT_EQ(t.tree.GetStartPage("/src/"), c.startPage) << c.name;
    }
}

TEST(SourceTree, TickClicksFollowThePageRules)
{
    Builder t;
    TreeNode* folder = t.Folder("d");
    TreeNode* inFolder = t.File(folder, "d/x.htm");
    TreeNode* start = t.File(t.root, "s.htm", true, true);
    TreeNode* page = t.File(t.root, "i.txt", true, true);
    TreeNode* excluded = t.File(t.root, "e.jpg", false);
    // Gives s.htm its start tick, which the first steps below take for granted.
    t.tree.ClickStart(start);
    SourceTree& tree = t.tree;

    // The steps run in order on one tree, and a row expects the ticks the rows before it left
    // behind. Inserting or moving a row changes what the following ones must say. A refused click
    // returns false and leaves the ticks as they were.
    struct Step {
        const char* name;
        bool (SourceTree::*click)(TreeNode*);
        TreeNode* node;
        bool changed;
        const char* ticks; // start, search, include of: start, page, excluded
    } steps[] = {
        {"include of the start page is refused", &SourceTree::ClickInclude, start, false, "TTT FTT F~F"},
        {"start of the start page does nothing", &SourceTree::ClickStart, start, false, "TTT FTT F~F"},
        {"start of an excluded file", &SourceTree::ClickStart, excluded, false, "TTT FTT F~F"},
        {"search of an excluded file", &SourceTree::ClickSearch, excluded, false, "TTT FTT F~F"},
        {"search of a folder", &SourceTree::ClickSearch, folder, false, "TTT FTT F~F"},
        {"start of a folder", &SourceTree::ClickStart, folder, false, "TTT FTT F~F"},
        {"start of the root", &SourceTree::ClickStart, t.root, false, "TTT FTT F~F"},
        {"include of the root", &SourceTree::ClickInclude, t.root, false, "TTT FTT F~F"},
        {"untick include clears search", &SourceTree::ClickInclude, page, true, "TTT FFF F~F"},
        {"tick include leaves search", &SourceTree::ClickInclude, page, true, "TTT FFT F~F"},
        {"search ticks", &SourceTree::ClickSearch, page, true, "TTT FTT F~F"},
        {"search unticks", &SourceTree::ClickSearch, page, true, "TTT FFT F~F"},
        {"include an excluded file", &SourceTree::ClickInclude, excluded, true, "TTT FFT F~T"},
        {"start moves", &SourceTree::ClickStart, page, true, "FTT TFT F~T"},
        {"the old start page can be excluded now", &SourceTree::ClickInclude, start, true, "FFF TFT F~T"},
    };
    for (const auto& s : steps) {
        // The click is held as a pointer to a member function, so one loop can drive three
        // different methods; the inner parentheses are needed because the call would otherwise
        // bind first.
        EXPECT_EQ((tree.*s.click)(s.node), s.changed) << s.name;
        EXPECT_EQ(Ticks(start) + " " + Ticks(page) + " " + Ticks(excluded), s.ticks) << s.name;
    }
    // Moving the start page clears the tick of the old one. Folders must keep their unset values
    // through that, not end up with false.
    EXPECT_EQ(Ticks(folder), "~~~") << "a start click never touches folders";
    EXPECT_EQ(Ticks(t.root), "~~~");
    EXPECT_EQ(Ticks(inFolder), "F~T");
    EXPECT_EQ(tree.GetStartPage("/src/"), "i.txt");
}

TEST(SourceTree, WhichCellsShowAndTakeTicks)
{
    Builder t;
    TreeNode* folder = t.Folder("d");
    t.File(folder, "d/x.htm");
    TreeNode* emptyFolder = t.Folder("empty");
    TreeNode* start = t.File(t.root, "s.htm");
    TreeNode* page = t.File(t.root, "i.txt");
    TreeNode* excluded = t.File(t.root, "e.jpg", false);
    t.tree.ClickStart(start);

    // The order of this array gives the letters in the table their meaning: the second to fourth
    // places are start page, search and include. The start page thus shows three boxes but lets
    // only search be changed, since its start and include clicks are refused. An included file
    // shows a search box even while that tick is unset.
    const size_t columns[] = {SourceColumn::Source,  SourceColumn::StartPage, SourceColumn::Search,
                              SourceColumn::Include, SourceColumn::RealPath,  SourceColumn::IsDir};
    struct Case {
        const char* name;
        TreeNode* node;
        const char* shows; // over the columns above
        const char* editable;
    } cases[] = {
        {"root", t.root, "------", "------"},
        {"folder", folder, "------", "------"},
        {"empty folder", emptyFolder, "------", "------"},
        {"start page", start, "-TTT--", "--T---"},
        {"included file", page, "-TTT--", "-TTT--"},
        {"excluded file", excluded, "---T--", "---T--"},
    };
    for (const auto& c : cases) {
        std::string shows, editable;
        for (size_t col : columns) {
            shows += t.tree.CellShowsTickBox(c.node, col) ? 'T' : '-';
            editable += t.tree.CellEditable(c.node, col) ? 'T' : '-';
        }
        EXPECT_EQ(shows, c.shows) << c.name;
        EXPECT_EQ(editable, c.editable) << c.name;
    }

    EXPECT_FALSE(t.tree.CanDrag(t.root));
    EXPECT_FALSE(t.tree.CanDrag(folder));
    // A folder can be dragged as long as it has no children.
    EXPECT_TRUE(t.tree.CanDrag(emptyFolder));
    EXPECT_TRUE(t.tree.CanDrag(page));
    Builder lonely;
    EXPECT_FALSE(lonely.tree.CanDrag(lonely.root)) << "a root without children cannot be dropped either";
}

TEST(SourceTree, ListsFollowCreationOrder)
{
    Builder t;
    // z.htm is created before folder d, so it leads both lists, although the tree displays the
    // folder first.
    t.File(t.root, "z.htm", true, true);
    TreeNode* folder = t.Folder("d");
    t.File(folder, "d/a.txt", true, true);
    t.File(t.root, "b.jpg", false);
    t.File(t.root, "c.css");
    // Written straight into the node, past the rule that a click on a folder is refused. The list
    // must still leave the folder out, since it collects files to put into the book.
    t.tree.Nodes().SetValue(folder, SourceColumn::Include, true); // as a damaged project could have it
    EXPECT_EQ(t.tree.GetIncludeList(), (std::vector<std::string> {"/src/z.htm", "/src/d/a.txt", "/src/c.css"}));
    EXPECT_EQ(t.tree.GetSearchList(), (std::vector<std::string> {"/src/z.htm", "/src/d/a.txt"}));
}

TEST(SourceTree, RefreshRestoresDefaults)
{
    TempDir dir;
    dir.Write("page.htm", "x");
    dir.Write("notes.txt", "x");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    tree.ClickInclude(Find(tree, "notes.txt"));
    EXPECT_EQ(Ticks(Find(tree, "notes.txt")), "FFF");
    // Scanning the same folder again builds the tree anew, so ticks set by hand are lost. The node
    // is looked up again afterwards for the same reason.
    tree.SetSourceFolder(dir.Folder(), "eBook");
    EXPECT_EQ(Ticks(Find(tree, "notes.txt")), "FTT");
}

TEST(SourceTree, SerializeAndLoad)
{
    TempDir dir;
    dir.Write("sub/a.htm", "x");
    dir.Write("index.html", "x");
    SourceTree tree;
    tree.SetSourceFolder(dir.Folder(), "eBook");
    tree.EnsureStartPage();
    // Changes a tick by hand, so that the saved bytes hold something a fresh scan would not
    // produce.
    tree.ClickSearch(Find(tree, "a.htm"));
    const Bytes bytes = tree.Serialize();

    SourceTree loaded;
    Counter counter;
    loaded.Nodes().AddObserver(&counter);
    loaded.Load(bytes);
    EXPECT_EQ(counter.resets, 1);
    EXPECT_EQ(loaded.Serialize(), bytes);
    EXPECT_EQ(Shape(loaded.Nodes()), Shape(tree.Nodes()));
    EXPECT_EQ(loaded.GetIncludeList(), tree.GetIncludeList());
    EXPECT_EQ(loaded.GetSearchList(), tree.GetSearchList());
    EXPECT_EQ(loaded.GetStartPage(dir.Folder()), "index.html");

    loaded.Load({});
    EXPECT_EQ(loaded.Serialize(), bytes) << "empty bytes leave the tree as it is";

    // A well-formed tree with two columns, which a source tree cannot take over. The refusal must
    // come before the loaded tree is touched, as the last check shows.
    Tree toc(2);
    toc.Append(nullptr, {"eBook"});
    EXPECT_THROW(loaded.Load(SerializeTree(toc)), FormatError);
    EXPECT_EQ(loaded.Serialize(), bytes) << "a refused load changes nothing";
}
