// The item models over the core trees, checked by QAbstractItemModelTester
// through every kind of change the trees report, and what they show.
#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"

#include "project/ProjectFile.h"
#include "TempDir.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <memory>

using namespace folivo;
using namespace folivo::gui;

namespace {

// index.html, Readme.TXT and pic.jpg, with the subfolder a holding b and
// a page of its own.
std::unique_ptr<test::TempDir> MakeBook()
{
    // Hands ownership to the caller. Each test that calls this keeps the pointer for its whole
    // length, because the project reads these files from disk.
    auto dir = std::make_unique<test::TempDir>();
    // The title matters: the contents test looks for an entry called Home after AutoToc.
    dir->Write("index.html", "<html><title>Home</title></html>");
    dir->Write("Readme.TXT", "read me");
    dir->Write("pic.jpg", "jpeg");
    dir->Write("a/page.htm", "<title>A page</title>");
    dir->Write("a/b/deep.txt", "deep");
    return dir;
}

// Searches column 0 depth first and compares a row before its children, so with equal texts the
// one met first wins. The result is a plain QModelIndex, good until rows are moved, removed or
// reset; look it up again after such a change.
QModelIndex Find(const QAbstractItemModel& model, const QString& text, const QModelIndex& parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == text)
            return index;
        if (const QModelIndex inner = Find(model, text, index); inner.isValid())
            return inner;
    }
    // An invalid index gives an empty QVariant from data() and no flags, so a failed lookup shows
    // itself in checks that expect a value.
    return {};
}

} // namespace

// QtTest runs each private slot as a test of its own. The class has no fields and every slot
// builds its own project and model, so the slots do not depend on their order.
class TreeModelsTest : public QObject {
    Q_OBJECT
private slots:
    void sourceModelFollowsEveryChange();
    void sourceCellsShowTheCoreRules();
    void sourceDragCarriesOnlyDraggableEntries();
    void tocModelFollowsEveryChange();
    void tocEditsOnlyWhereTheCoreAllows();
};

// Runs one model through load, relabelling, edits, filtering, refresh and clear. The testers are
// attached while the model is still empty, so they also watch the first rows arrive.
void TreeModelsTest::sourceModelFollowsEveryChange()
{
    const auto dir = MakeBook();
    ProjectFile project("eBook");
    // The model works on project.Files, so it is declared after the project and destroyed before
    // it. The proxy and the testers follow for the same reason.
    SourceTreeModel model(project.Files);
    QSortFilterProxyModel filter;
    filter.setSourceModel(&model);
    // Keeps the parents of a matching row. Neither "eBook" nor the folder's own label contains
    // "deep", so without this the match on deep.txt would be hidden along with them.
    filter.setRecursiveFilteringEnabled(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The second tester watches the proxy, which has to translate every signal of the source
    // model; a wrongly announced change can show up here as well.
    QAbstractItemModelTester proxyTester(&filter, QAbstractItemModelTester::FailureReportingMode::QtTest);

    project.ChooseSourceFolder(dir->Folder());
    QCOMPARE(model.rowCount(), 1); // the root
    const QModelIndex root = model.index(0, 0);
    QCOMPARE(root.data().toString(), "eBook");
    // Folders first (the deeper one first), then the folder's own files.
    QCOMPARE(model.rowCount(root), 5);
    // Folders by their path below the source folder, once the model knows it.
    QCOMPARE(model.index(0, 0, root).data().toString(), "b/");
    // Created after the loading, so that it records just what SetSourceFolder emits. That call
    // changes labels and leaves the rows in place, which is why root can still be used below.
    QSignalSpy shown(&model, &QAbstractItemModel::dataChanged);
    model.SetSourceFolder(project.Records.Source.SourceDir());
    QVERIFY(!shown.isEmpty());
    QCOMPARE(model.index(0, 0, root).data().toString(), "a/b/");
    QCOMPARE(model.index(1, 0, root).data().toString(), "a/");

    // Clicks through the model change values and rows' shown cells.
    const QModelIndex readme = Find(model, "Readme.TXT");
    // Include is cleared first. A left-out file has no Start box, so the attempt to tick Start on
    // the next line has to return false.
    QVERIFY(model.setData(readme.siblingAtColumn(SourceTreeModel::Include), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(model.setData(readme.siblingAtColumn(SourceTreeModel::Start), Qt::Checked, Qt::CheckStateRole) == false);

    filter.setFilterFixedString("deep");
    // Of the root's five rows just the folder holding deep.txt is left.
    QCOMPARE(filter.rowCount(filter.index(0, 0)), 1);
    // An empty pattern matches every row, so the proxy is whole again before the resets that
    // follow.
    filter.setFilterFixedString(QString());

    // A refresh resets, a Clear empties, and both keep the tester content.
    project.Refresh();
    project.Files.Clear();
    QCOMPARE(model.rowCount(), 0);
    // Loads into the emptied model a second time. The root index is fetched anew, since the one
    // taken earlier did not survive the clearing.
    project.ChooseSourceFolder(dir->Folder());
    QCOMPARE(model.rowCount(model.index(0, 0)), 5);
}

// Reads the cells as a view would, through roles and flags, and checks that what is shown agrees
// with what can be clicked.
void TreeModelsTest::sourceCellsShowTheCoreRules()
{
    const auto dir = MakeBook();
    ProjectFile project("eBook");
    SourceTreeModel model(project.Files);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    project.ChooseSourceFolder(dir->Folder());

    const QModelIndex root = model.index(0, 0);
    const QModelIndex index = Find(model, "index.html");
    const QModelIndex readme = Find(model, "Readme.TXT");
    const QModelIndex folder = Find(model, "a/");
    // Returns the raw QVariant because Qt::Unchecked is 0: toInt() alone could not tell an
    // unticked box from a cell that has no box at all.
    const auto check = [](const QModelIndex& row, int column) {
        return row.siblingAtColumn(column).data(Qt::CheckStateRole);
    };
    // Folders and the root: blank cells, no tick box, no "True"/"False".
    for (const QModelIndex& row : {root, folder}) {
        for (int column : {SourceTreeModel::Start, SourceTreeModel::Search, SourceTreeModel::Include}) {
            QVERIFY(!check(row, column).isValid());
            QVERIFY(!row.siblingAtColumn(column).data(Qt::DisplayRole).isValid());
            QVERIFY(!(row.siblingAtColumn(column).flags() & Qt::ItemIsUserCheckable));
        }
    }
    // The folder's own index.html is the start page: its Start and Include
    // cannot be clicked; another page's Start can.
    const QModelIndex start = index;
    // Nothing has been clicked yet, so this tick comes from loading the folder.
    QCOMPARE(check(start, SourceTreeModel::Start).toInt(), int(Qt::Checked));
    QVERIFY(!(start.siblingAtColumn(SourceTreeModel::Include).flags() & Qt::ItemIsUserCheckable));
    QVERIFY(!(start.siblingAtColumn(SourceTreeModel::Start).flags() & Qt::ItemIsUserCheckable));
    const QModelIndex other = Find(model, "page.htm");
    QCOMPARE(check(other, SourceTreeModel::Start).toInt(), int(Qt::Unchecked));
    QVERIFY(other.siblingAtColumn(SourceTreeModel::Start).flags() & Qt::ItemIsUserCheckable);
    // Letter case of the extension matters for Search.
    QCOMPARE(check(index, SourceTreeModel::Search).toInt(), int(Qt::Checked));
    // index.html is ticked for Search and Readme.TXT, with its capital extension, is not.
    QCOMPARE(check(readme, SourceTreeModel::Search).toInt(), int(Qt::Unchecked));

    // Unticking Include of an excluded file hides its other tick boxes, and the
    // row is told as a whole.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(model.setData(readme.siblingAtColumn(SourceTreeModel::Include), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(check(readme, SourceTreeModel::Include).toInt(), int(Qt::Unchecked));
    // Invalid and not merely unticked: the cell loses its box, as a folder's cells do.
    QVERIFY(!check(readme, SourceTreeModel::Search).isValid());
    QVERIFY(!check(readme, SourceTreeModel::Start).isValid());

    // The hidden columns carry the path and the folder flag.
    QCOMPARE(folder.siblingAtColumn(SourceTreeModel::IsDir).data().toBool(), true);
    // Folder() already ends with its separator, so the file name is appended directly.
    QCOMPARE(index.siblingAtColumn(SourceTreeModel::RealPath).data().toString(),
             QString::fromStdString(dir->Folder() + "index.html"));
}

// Checks the drag flags first and then the data itself, because mimeData can be handed rows that a
// view would not let the user drag.
void TreeModelsTest::sourceDragCarriesOnlyDraggableEntries()
{
    const auto dir = MakeBook();
    dir->Write("empty/.keep", "");
    ProjectFile project("eBook");
    SourceTreeModel model(project.Files);
    project.ChooseSourceFolder(dir->Folder());

    const QModelIndex root = model.index(0, 0);
    const QModelIndex folder = Find(model, "a/");
    const QModelIndex pic = Find(model, "pic.jpg");
    const QModelIndex index = Find(model, "index.html");
    QVERIFY(!(root.flags() & Qt::ItemIsDragEnabled));
    QVERIFY(!(folder.flags() & Qt::ItemIsDragEnabled));
    QVERIFY(pic.flags() & Qt::ItemIsDragEnabled);

    // The caller owns what mimeData returns, hence the unique_ptr. With nothing draggable in the
    // list the result is null and not an empty object.
    std::unique_ptr<QMimeData> none(model.mimeData({root, folder}));
    QVERIFY(!none);
    // Every column of a selected row names the row once.
    std::unique_ptr<QMimeData> data(model.mimeData({pic, pic.siblingAtColumn(2), root, index}));
    QVERIFY(data);
    // Four indexes go in and two entries come out: pic is named twice, in columns 0 and 2, the
    // root is dropped, and index is kept. The order of the list is preserved.
    const QList<qulonglong> entries = SourceTreeModel::DraggedEntries(data.get());
    QCOMPARE(entries.size(), 2);
    // The dragged numbers are resolved against the tree they came from and must give the very
    // nodes the model shows, compared by pointer.
    QCOMPARE(project.Files.Nodes().NodeAt(entries[0]), model.NodeOf(pic));
    QCOMPARE(project.Files.Nodes().NodeAt(entries[1]), model.NodeOf(index));
}

// Changes the tree directly and not through the model, so the model must hear of each insertion,
// move and deletion from the tree to stay in step.
void TreeModelsTest::tocModelFollowsEveryChange()
{
    const auto dir = MakeBook();
    ProjectFile project("eBook");
    project.ChooseSourceFolder(dir->Folder());
    TocTreeModel model(project.Toc);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    TocTree& toc = project.Toc;
    TreeNode* root = toc.Root();
    TreeNode* first = toc.Insert(root, "one");
    TreeNode* second = toc.Insert(root, "two");
    TreeNode* child = toc.Child(first, "child");
    QCOMPARE(model.rowCount(model.IndexOf(root)), 2);
    QCOMPARE(model.IndexOf(child).parent(), model.IndexOf(first));
    // "one" goes from row 0 to row 1, behind "two"; Top then brings it back to the front.
    QVERIFY(toc.Down(first));
    QCOMPARE(model.index(1, 0, model.IndexOf(root)).data().toString(), "one");
    QVERIFY(toc.Top(first));
    // With true as the last argument the entry lands inside the target, as the parent check below
    // shows.
    QVERIFY(toc.MoveEntry(second, first, true)); // a move to another parent
    QCOMPARE(model.IndexOf(second).parent(), model.IndexOf(first));
    // Takes the whole branch along. "two" was moved under "one" just before, so the root ends with
    // no rows, and none of the three entry pointers is used after this.
    QVERIFY(toc.Delete(first));
    QCOMPARE(model.rowCount(model.IndexOf(root)), 0);

    // Fills the contents from the source folder, naming the page by its title and linking it by
    // its relative path.
    project.AutoToc();
    const QModelIndex home = Find(model, "Home");
    QVERIFY(home.isValid());
    QCOMPARE(home.siblingAtColumn(TocTreeModel::Path).data().toString(), "index.html");
    toc.Clear("eBook");
    // The root stays after a Clear here, whereas clearing the source files above leaves no rows.
    QCOMPARE(model.rowCount(), 1);
}

void TreeModelsTest::tocEditsOnlyWhereTheCoreAllows()
{
    ProjectFile project("eBook");
    TocTreeModel model(project.Toc);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    TreeNode* entry = project.Toc.Insert(nullptr, "New Document");

    const QModelIndex root = model.index(0, 0);
    QVERIFY(root.flags() & Qt::ItemIsEditable);
    QVERIFY(!(root.siblingAtColumn(TocTreeModel::Path).flags() & Qt::ItemIsEditable));
    // The flags keep a view from opening an editor; setData has to refuse by itself as well, since
    // code can call it directly.
    QVERIFY(!model.setData(root.siblingAtColumn(TocTreeModel::Path), "x.htm", Qt::EditRole));
    QVERIFY(model.setData(root, "My book", Qt::EditRole));
    QCOMPARE(project.Toc.Root()->Value(TocColumn::Toc).Text(), "My book");

    const QModelIndex path = model.IndexOf(entry, TocTreeModel::Path);
    QVERIFY(model.setData(path, "pages\\a.htm", Qt::EditRole));
    QCOMPARE(entry->Value(TocColumn::ResPath).Text(), "pages\\a.htm");
    // Shown and typed with the platform's '/', stored with '\'.
    QCOMPARE(path.data().toString(), "pages/a.htm");
    // The editor starts from the same text as the cell shows, so opening and closing it does not
    // alter the slashes.
    QCOMPARE(path.data(Qt::EditRole).toString(), "pages/a.htm");
    QVERIFY(model.setData(path, "pages/b.htm#part", Qt::EditRole));
    // Only the slash is turned round; the part after # is stored as typed.
    QCOMPARE(entry->Value(TocColumn::ResPath).Text(), "pages\\b.htm#part");

    std::unique_ptr<QMimeData> data(model.mimeData({model.IndexOf(entry)}));
    // The drag leads back to the same node, not to a copy of it.
    QCOMPARE(model.DraggedEntry(data.get()), entry);
    // Data from elsewhere, here plain text, gives null, which a drop handler can test before it
    // moves anything.
    QMimeData foreign;
    foreign.setText("x");
    QVERIFY(!model.DraggedEntry(&foreign));
}

QTEST_MAIN(TreeModelsTest)
#include "TreeModelsTest.moc"
