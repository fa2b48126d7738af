// The source page through its real widgets: the file tree's tick rules by mouse and keyboard, its columns, its filter
// and many files at once.

#include "SourcePageFixture.h"

#include "edit/EditHistory.h"
#include "edit/SourceGlob.h"
#include "models/SourceTreeModel.h"
#include "pages/TreeViews.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QHeaderView>

#include <filesystem>

using namespace folivo;
using namespace folivo::gui;
using folivo::gui::test::ScriptedDialogs;
using Fixture = folivo::gui::test::SourcePageFixture;

class SourcePageTicksTest : public QObject {
    Q_OBJECT
private slots:
    void tickRulesByMouseAndKeys();
    void columnShares();
    void filterBoxNarrowsTheTree();
    void manyFilesAtOnce();
    void pythonSourcesLeftOutInFourActions();
};

void SourcePageTicksTest::tickRulesByMouseAndKeys()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    // The empty folder is met first, then index.html: the start page.
    QCOMPARE(f.Tick("index.html", SourceTreeModel::Start), Qt::Checked);

    // The start page's Include cannot be cleared; another page becomes the start.
    f.ClickTick("index.html", SourceTreeModel::Include);
    QCOMPARE(f.Tick("index.html", SourceTreeModel::Include), Qt::Checked);
    f.ClickTick("a.htm", SourceTreeModel::Start);
    QCOMPARE(f.Tick("a.htm", SourceTreeModel::Start), Qt::Checked);
    QCOMPARE(f.Tick("index.html", SourceTreeModel::Start), Qt::Unchecked);
    // A click on the start page's own Start does nothing.
    f.ClickTick("a.htm", SourceTreeModel::Start);
    QCOMPARE(f.Tick("a.htm", SourceTreeModel::Start), Qt::Checked);

    // Unticking Include clears Search and hides the other boxes; ticking it
    // again leaves Search unticked.
    f.ClickTick("b.htm", SourceTreeModel::Include);
    QCOMPARE(f.Tick("b.htm", SourceTreeModel::Include), Qt::Unchecked);
    QVERIFY(!f.HasTickBox("b.htm", SourceTreeModel::Search));
    f.ClickTick("b.htm", SourceTreeModel::Include);
    QCOMPARE(f.Tick("b.htm", SourceTreeModel::Search), Qt::Unchecked);
    // Folders and the root have no boxes.
    QVERIFY(!f.HasTickBox("sub/", SourceTreeModel::Include));
    QVERIFY(!f.HasTickBox("eBook", SourceTreeModel::Search));

    // Space clicks the cell in focus; on the name it clicks Include.
    SourceView* view = f.Files();
    view->setFocus();
    view->setCurrentIndex(f.FileRow("pic.jpg"));
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(f.Tick("pic.jpg", SourceTreeModel::Include), Qt::Unchecked);
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(f.Tick("pic.jpg", SourceTreeModel::Include), Qt::Checked);
    view->setCurrentIndex(f.FileRow("pic.jpg").siblingAtColumn(SourceTreeModel::Search));
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(f.Tick("pic.jpg", SourceTreeModel::Search), Qt::Checked);
    view->setCurrentIndex(f.FileRow("a.htm").siblingAtColumn(SourceTreeModel::Include));
    QTest::keyClick(view, Qt::Key_Space);
    QCOMPARE(f.Tick("a.htm", SourceTreeModel::Include), Qt::Checked);

    // What the compile reads follows the ticks.
    QCOMPARE(f.project.Files.GetStartPage(f.dir.Folder()), "sub\\a.htm");
}

void SourcePageTicksTest::columnShares()
{
    // 55 % and 10 %, to the nearest pixel with halves to even.
    QCOMPARE(SourceView::Share(1000, 55), 550);
    QCOMPARE(SourceView::Share(1001, 55), 551); // 550.55
    QCOMPARE(SourceView::Share(110, 55), 60); // 60.5 -> 60
    QCOMPARE(SourceView::Share(130, 55), 72); // 71.5 -> 72
    QCOMPARE(SourceView::Share(25, 10), 2); // 2.5 -> 2
    QCOMPARE(SourceView::Share(35, 10), 4); // 3.5 -> 4
    QCOMPARE(SourceView::Share(0, 10), 0);

    // Tick columns at least as wide as their header texts need, taken from
    // what the names leave unused, then from the names (down to a third).
    using Widths = QList<int>;
    QCOMPARE(SourceView::ColumnWidths(1000, {40, 50, 60}), (Widths {550, 100, 100, 100}));
    QCOMPARE(SourceView::ColumnWidths(300, {40, 50, 60}), (Widths {150, 40, 50, 60})); // 165 + 150 > 300
    QCOMPARE(SourceView::ColumnWidths(400, {40, 50, 60}), (Widths {220, 40, 50, 60})); // the 15 % unused is enough
    QCOMPARE(SourceView::ColumnWidths(200, {80, 80, 80}), (Widths {66, 80, 80, 80})); // a third at least

    Fixture f;
    f.page.resize(1600, 640); // room for the shares
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    SourceView* view = f.Files();
    const int width = view->viewport()->width();
    QCOMPARE(view->header()->sectionSize(SourceTreeModel::Source), SourceView::Share(width, 55));
    for (int column : {SourceTreeModel::Start, SourceTreeModel::Search, SourceTreeModel::Include})
        QCOMPARE(view->header()->sectionSize(column), SourceView::Share(width, 10));
    // Narrow: every header text still fits its column.
    f.page.resize(700, 500);
    QTRY_VERIFY(view->viewport()->width() < 400);
    for (int column : {SourceTreeModel::Start, SourceTreeModel::Search, SourceTreeModel::Include}) {
        const QString text = view->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(view->header()->sectionSize(column) > view->header()->fontMetrics().horizontalAdvance(text),
                 qPrintable(text));
    }
}

void SourcePageTicksTest::filterBoxNarrowsTheTree()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QTest::keyClicks(f.Get<QLineEdit>("edtFilter"), "B.H");
    const QAbstractItemModel* model = f.Files()->model();
    const QModelIndex root = model->index(0, 0);
    QCOMPARE(model->rowCount(root), 1);
    QCOMPARE(model->rowCount(model->index(0, 0, root)), 1);
    QVERIFY(f.FileRow("b.htm").isValid());
    // Ticks through the filter still reach the project.
    f.ClickTick("b.htm", SourceTreeModel::Search);
    QCOMPARE(f.Tick("b.htm", SourceTreeModel::Search), Qt::Unchecked);
    gui::test::SaveScreenshot(&f.page, "source-page-filter");
    f.Get<QLineEdit>("edtFilter")->clear();
    QCOMPARE(model->rowCount(root), 5);
}

void SourcePageTicksTest::manyFilesAtOnce()
{
    Fixture f;
    f.dir.Write("sub/deeper/c.htm", "x");
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QSignalSpy noticed(&f.page, &TfrmSource::noticed);
    SourceView* view = f.Files();
    const auto rowPoint = [&](const QString& name) { return view->visualRect(f.FileRow(name)).center(); };
    const auto included = [&](const QString& name) { return f.Tick(name, SourceTreeModel::Include) == Qt::Checked; };

    // Click, then Shift+click: a run of rows; the space bar unticks them all.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint("pic.jpg"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowPoint("Readme.TXT"));
    QCOMPARE(view->selectionModel()->selectedRows().size(), 2);
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!included("pic.jpg") && !included("Readme.TXT"));
    QVERIFY(included("index.html"));
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(included("pic.jpg") && included("Readme.TXT"));

    // A folder's row stands for every file below it on disk: sub/deeper/ too,
    // though the tree shows it beside sub/.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPoint("sub/"));
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, rowPoint("sub/"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, rowPoint("sub/"),
                                view->viewport()->mapToGlobal(rowPoint("sub/")));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    auto* menu = f.Get<QMenu>("mnuFiles");
    QTRY_VERIFY(menu->isVisible());
    gui::test::SaveScreenshot(menu, "source-page-context-menu");
    f.Get<QAction>("actExclude")->trigger();
    menu->hide();
    QVERIFY(!included("a.htm") && !included("b.htm") && !included("c.htm"));
    QVERIFY(included("index.html"));
    QCOMPARE(noticed.takeLast().at(0).toString(), "Exclude: 3 of 3 files changed");
    QCOMPARE(f.page.History().UndoCount(), size_t(3)); // each action is one step

    // The root: everything, but the start page stays and says so.
    view->setCurrentIndex(f.FileRow("eBook"));
    f.page.ApplyToChosen(FileAction::Exclude);
    QVERIFY(included("index.html"));
    QVERIFY(!included("pic.jpg"));
    QVERIFY(noticed.takeLast().at(0).toString().contains("index.html stays included: it is the start page"));
    // Only included files can be searched: counted, not done.
    f.page.ApplyToChosen(FileAction::Search);
    QVERIFY(noticed.takeLast().at(0).toString().contains("5 files are not searched"));

    // After a filter, Ctrl+A chooses the files shown, not the folders (which
    // would stand for files the filter hides).
    f.page.ApplyToChosen(FileAction::Include);
    QTest::keyClicks(f.Get<QLineEdit>("edtFilter"), ".htm");
    view->setFocus();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 4); // index.html, a.htm, b.htm, c.htm
    gui::test::SaveScreenshot(&f.page, "source-page-selection");
    QTest::keyClick(view, Qt::Key_Space);
    QVERIFY(!included("a.htm") && !included("c.htm") && included("index.html"));
    // pic.jpg, hidden by the filter, is left as it was.
    QVERIFY(f.project.Files.FindFile("pic.jpg", f.dir.Folder())->Value(SourceColumn::Include).IsTrue());
}

// The Python documentation's _sources/ (497 files in 15 folders) left out
// through the real widgets: a click into the filter, the word typed, Enter,
// the space bar.
void SourcePageTicksTest::pythonSourcesLeftOutInFourActions()
{
    const std::string docs = "/usr/share/doc/python3.11/html";
    if (!std::filesystem::is_directory(docs + "/_sources"))
        QSKIP("the Python documentation (python3.11-doc) is not installed");
    Fixture f;
    QVERIFY(f.ChooseFolder(docs));
    const std::string folder = f.project.Records.Source.SourceDir();
    const auto count = [&](bool below) {
        size_t n = 0;
        for (const std::string& path : f.project.Files.GetIncludeList())
            n += (path.rfind(folder + "_sources/", 0) == 0) == below ? 1 : 0;
        return n;
    };
    const size_t others = count(false);
    QCOMPARE(count(true), size_t(497));

    int actions = 0;
    auto* filter = f.Get<QLineEdit>("edtFilter");
    QTest::mouseClick(filter, Qt::LeftButton), ++actions;
    QTest::keyClicks(filter, "_sources"), ++actions;
    QTest::keyClick(filter, Qt::Key_Return), ++actions;
    gui::test::SaveScreenshot(&f.page, "source-page-python-sources");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space), ++actions;

    QCOMPARE(count(true), size_t(0));
    QCOMPARE(count(false), others);
    QVERIFY(actions <= 5);
    qInfo("_sources/ left out in %d actions", actions);
}

QTEST_MAIN(SourcePageTicksTest)
#include "SourcePageTicksTest.moc"
