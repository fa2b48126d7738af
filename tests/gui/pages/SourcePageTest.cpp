// The source page through its real widgets: the folder chosen through the
// dialog seam, the tick rules by mouse and keyboard, drops into the table of
// contents, its buttons, Auto TOC and the enable-TOC rule.
#include "pages/SourcePage.h"

#include "book/CompileProject.h"

#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"
#include "edit/EditHistory.h"
#include "edit/SourceGlob.h"
#include "project/TocOutline.h"
#include "pages/TreeViews.h"
#include "PageFixture.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QTimer>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>

#include <filesystem>

#include <sys/stat.h>

using namespace folivo;
using namespace folivo::gui;
using folivo::gui::test::ScriptedDialogs;

namespace {

// The page bound to a fresh project, shown, with a folder of its own.
struct Fixture : gui::test::BoundPage<TfrmSource> {
    Fixture() : BoundPage(QSize(1000, 640))
    {
        dir.Write("index.html", "<html><head><title>Home</title></head></html>");
        dir.Write("Readme.TXT", "read me");
        dir.Write("pic.jpg", "jpeg");
        dir.Write("sub/a.htm", "<p>no title</p>");
        dir.Write("sub/b.htm", "<title>B</title>");
        std::filesystem::create_directory(dir / "empty");
    }

    SourceView* Files() const { return Get<SourceView>("tvlSource"); }
    TocView* Toc() const { return Get<TocView>("tvlToc"); }

    bool ChooseFolder(const std::string& folder)
    {
        dialogs.FileNames.push_back(QString::fromStdString(folder));
        QSignalSpy done(&page, &TfrmSource::workFinished);
        QTest::mouseClick(page.BrowseButton(), Qt::LeftButton);
        return done.count() == 1 || done.wait(5000);
    }
    // One of Auto TOC's sources, as its menu item does it.
    bool AutoToc(const char* action)
    {
        QSignalSpy done(&page, &TfrmSource::workFinished);
        Get<QAction>(action)->trigger();
        return done.count() == 1 || done.wait(5000);
    }
    bool Click(const char* name)
    {
        QSignalSpy done(&page, &TfrmSource::workFinished);
        QTest::mouseClick(Get<QAbstractButton>(name), Qt::LeftButton);
        return done.count() == 1 || done.wait(5000);
    }

    // The file tree's row of the entry named so, in the view's own model.
    QModelIndex FileRow(const QString& name, const QModelIndex& parent = {}) const
    {
        const QAbstractItemModel* model = Files()->model();
        for (int row = 0; row < model->rowCount(parent); ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (index.data().toString() == name)
                return index;
            if (const QModelIndex inner = FileRow(name, index); inner.isValid())
                return inner;
        }
        return {};
    }
    Qt::CheckState Tick(const QString& name, int column) const
    {
        return Qt::CheckState(FileRow(name).siblingAtColumn(column).data(Qt::CheckStateRole).toInt());
    }
    bool HasTickBox(const QString& name, int column) const
    {
        return FileRow(name).siblingAtColumn(column).data(Qt::CheckStateRole).isValid();
    }
    // A mouse click on the tick box of a cell, where the style draws it.
    void ClickTick(const QString& name, int column)
    {
        SourceView* view = Files();
        const QModelIndex cell = FileRow(name).siblingAtColumn(column);
        view->scrollTo(cell);
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = view->visualRect(cell);
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    }

    TreeNode* TocEntry(const std::string& title) const
    {
        const Tree& tree = project.Toc.Nodes();
        for (size_t i = 0; i < tree.Count(); ++i) {
            if (tree.NodeAt(i)->Value(TocColumn::Toc).Text() == title)
                return tree.NodeAt(i);
        }
        return nullptr;
    }
    QModelIndex TocIndex(const TreeNode* entry) const
    {
        return static_cast<TocTreeModel*>(Toc()->model())->IndexOf(entry);
    }
    std::vector<std::string> Children(const TreeNode* entry) const
    {
        std::vector<std::string> titles;
        for (size_t row = 0; row < entry->ChildCount(); ++row)
            titles.push_back(entry->Child(row)->Value(TocColumn::Toc).Text());
        return titles;
    }

    // A drag from the file tree (or the TOC itself) let go over a point of the TOC.
    bool Drop(QMimeData* data, const QPoint& point)
    {
        QWidget* target = Toc()->viewport();
        QDragEnterEvent enter(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, data, Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }
    QMimeData* DragFiles(const QStringList& names) const
    {
        QModelIndexList rows;
        for (const QString& name : names)
            rows.append(FileRow(name));
        return Files()->model()->mimeData(rows);
    }
};

} // namespace

class SourcePageTest : public QObject {
    Q_OBJECT
private slots:
    void withoutFolderOnlyBrowseWorks();
    void browseShowsTheFolder();
    void cancelledDialogsChangeNothing();
    void tickRulesByMouseAndKeys();
    void columnShares();
    void filterBoxNarrowsTheTree();
    void recordsFollowTheControls();
    void dropsIntoTheToc();
    void tocButtons();
    void tocKeys();
    void autoTocAndItsUndo();
    void manyFilesAtOnce();
    void pythonSourcesLeftOutInFourActions();
    void undoAndRedoEveryEdit();
    void anotherProjectClearsTheFilterAndTheStack();
    void autoTocFromAContentsPage();
    void enableTocRule();
    void refreshOfAVanishedFolderKeepsEverything();
    void filesLeftOutOfTheScanAreNamed();
    void refreshKeepsTheChoicesAndStartingOverDoesNot();
};

void SourcePageTest::withoutFolderOnlyBrowseWorks()
{
    Fixture f;
    QVERIFY(f.page.BrowseButton()->isEnabled());
    for (const char* name : {"btnRefresh", "btnOutPut", "btnCompile"})
        QVERIFY2(!f.Get<QWidget>(name)->isEnabled(), name);
    QVERIFY(!f.Get<QWidget>("cboCompress")->isEnabled());
    QVERIFY(!f.Files()->isEnabled());
    QVERIFY(!f.page.EnableTocBox()->isEnabled());
    // The table is in sight, greyed.
    QVERIFY(f.Get<QSplitter>("splitter")->sizes()[1] > 0);
    QVERIFY(!f.Toc()->isEnabled());
    gui::test::SaveScreenshot(&f.page, "source-page-empty");
}

void SourcePageTest::browseShowsTheFolder()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QCOMPARE(f.dialogs.FileDialogs, QStringList {"Choose The Root Folder"});
    QCOMPARE(f.Get<QLineEdit>("edtSource")->text(), QString::fromStdString(f.dir.Folder()));
    QCOMPARE(f.Get<QLineEdit>("edtOutPut")->text(), QString::fromStdString(f.dir.Folder() + "eBook"));
    QCOMPARE(f.project.Records.Source.SourceDir(), f.dir.Folder());
    // Folders first, then the folder's own files; all expanded.
    const QModelIndex root = f.Files()->model()->index(0, 0);
    QCOMPARE(root.data().toString(), "eBook");
    QCOMPARE(f.Files()->model()->rowCount(root), 5);
    QVERIFY(f.Files()->isExpanded(f.FileRow("sub/")));
    QCOMPARE(f.Tick("index.html", SourceTreeModel::Include), Qt::Checked);
    QCOMPARE(f.Tick("index.html", SourceTreeModel::Search), Qt::Checked);
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Search), Qt::Unchecked);
    for (const char* name : {"btnRefresh", "btnOutPut", "btnCompile", "cboCompress", "chkEnableToc"})
        QVERIFY2(f.Get<QWidget>(name)->isEnabled(), name);
    // The visible columns, in the page's order, under the translator's captions.
    QHeaderView* header = f.Files()->header();
    QVERIFY(header->isSectionHidden(SourceTreeModel::RealPath));
    QVERIFY(header->isSectionHidden(SourceTreeModel::IsDir));
    QCOMPARE(f.Files()->model()->headerData(SourceTreeModel::Source, Qt::Horizontal).toString(), "Source");
    QVERIFY(!header->sectionsMovable());
    gui::test::SaveScreenshot(&f.page, "source-page-folder");
}

void SourcePageTest::cancelledDialogsChangeNothing()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    const SourceInfo before = f.project.Records.Source;
    f.dialogs.FileNames.push_back(QString());
    QTest::mouseClick(f.page.BrowseButton(), Qt::LeftButton);
    f.dialogs.FileNames.push_back(QString());
    QTest::mouseClick(f.Get<QPushButton>("btnOutPut"), Qt::LeftButton);
    QVERIFY(!f.page.Working());
    QVERIFY(f.project.Records.Source == before);

    f.dialogs.FileNames.push_back("/books/out/My Book");
    QTest::mouseClick(f.Get<QPushButton>("btnOutPut"), Qt::LeftButton);
    QCOMPARE(f.Get<QLineEdit>("edtOutPut")->text(), "/books/out/My Book");
    QCOMPARE(f.project.Records.Source.OutputFile(), "/books/out/My Book");
}

void SourcePageTest::tickRulesByMouseAndKeys()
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

void SourcePageTest::columnShares()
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

void SourcePageTest::filterBoxNarrowsTheTree()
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

void SourcePageTest::recordsFollowTheControls()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    auto* compress = f.Get<QComboBox>("cboCompress");
    QCOMPARE(compress->count(), 4);
    // Chosen by keys, as the user chooses: each position has its code.
    compress->setFocus();
    QCOMPARE(compress->currentIndex(), 0);
    QCOMPARE(int(f.project.Records.Source.CompressLevel()), 2);
    for (int code : {0, 1, 3}) {
        QTest::keyClick(compress, Qt::Key_Down);
        QCOMPARE(int(f.project.Records.Source.CompressLevel()), code);
    }
    QTest::keyClick(compress, Qt::Key_Home);
    QCOMPARE(int(f.project.Records.Source.CompressLevel()), 2);
    QCOMPARE(compress->itemText(0), "Default(Recommended)");
    // A record's code picks the list position; a code the list does not
    // offer shows the first item, not what the project before showed, and
    // that is what saving stores.
    f.project.Records.Source.SetCompressLevel(3);
    f.project.NotifyChanged();
    QCOMPARE(compress->currentIndex(), 3);
    f.project.Records.Source.SetCompressLevel(7);
    f.project.NotifyChanged();
    QCOMPARE(compress->currentIndex(), 0);
    QCOMPARE(int(f.project.Collect().Source.CompressLevel()), 2);

    // A book path that does not fit its 255 bytes is refused, not cut to
    // name another file; the box and the record keep what they had.
    const QString before = f.Get<QLineEdit>("edtOutPut")->text();
    const QString deep = QString::fromStdString(f.dir / std::string(260, 'b'));
    f.dialogs.FileNames.push_back(deep);
    QTest::mouseClick(f.Get<QPushButton>("btnOutPut"), Qt::LeftButton);
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QVERIFY(f.dialogs.Messages[0].Text.contains("255"));
    QCOMPARE(f.Get<QLineEdit>("edtOutPut")->text(), before);
    QCOMPARE(QString::fromStdString(f.project.Records.Source.OutputFile()), before);

    QSignalSpy compile(&f.page, &TfrmSource::compileRequested);
    QTest::mouseClick(f.Get<QPushButton>("btnCompile"), Qt::LeftButton);
    QCOMPARE(compile.count(), 1);
}

void SourcePageTest::dropsIntoTheToc()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QTest::mouseClick(f.page.EnableTocBox(), Qt::LeftButton);
    TreeNode* root = f.project.Toc.Root();
    const QPoint onRoot = f.Toc()->visualRect(f.TocIndex(root)).center();

    // One page: titled from its HTML title, with its book path.
    std::unique_ptr<QMimeData> one(f.DragFiles({"index.html"}));
    QVERIFY(f.Drop(one.get(), onRoot));
    QCOMPARE(f.Children(root), std::vector<std::string> {"Home"});
    QCOMPARE(root->Child(0)->Value(TocColumn::ResPath).Text(), "index.html");

    // Several at once, below an entry: a page without a title element gives
    // an empty title, a picture its name; the target is expanded.
    const QPoint onHome = f.Toc()->visualRect(f.TocIndex(root->Child(0))).center();
    std::unique_ptr<QMimeData> several(f.DragFiles({"a.htm", "pic.jpg"}));
    QVERIFY(f.Drop(several.get(), onHome));
    QCOMPARE(f.Children(root->Child(0)), (std::vector<std::string> {"", "pic.jpg"}));
    QCOMPARE(root->Child(0)->Child(0)->Value(TocColumn::ResPath).Text(), "sub\\a.htm");
    QVERIFY(f.Toc()->isExpanded(f.TocIndex(root->Child(0))));

    // An empty folder can be dragged; a folder with files cannot.
    std::unique_ptr<QMimeData> folder(f.DragFiles({"empty/"}));
    QVERIFY(folder);
    QVERIFY(f.Drop(folder.get(), onRoot));
    QCOMPARE(f.Children(root), (std::vector<std::string> {"Home", "empty"}));
    QVERIFY(!std::unique_ptr<QMimeData>(f.DragFiles({"sub/"})));

    // Below the last entry there is none under the point: refused.
    std::unique_ptr<QMimeData> refused(f.DragFiles({"b.htm"}));
    QVERIFY(!f.Drop(refused.get(), QPoint(10, f.Toc()->viewport()->height() - 5)));
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(5));

    // An entry dragged inside the tree: onto the middle of a row it becomes
    // that row's last child; onto its top edge it goes before it.
    auto* model = static_cast<TocTreeModel*>(f.Toc()->model());
    TreeNode* empty = f.TocEntry("empty");
    TreeNode* home = f.TocEntry("Home");
    std::unique_ptr<QMimeData> entry(model->mimeData({f.TocIndex(empty)}));
    QVERIFY(f.Drop(entry.get(), f.Toc()->visualRect(f.TocIndex(home)).center()));
    QCOMPARE(empty->Parent(), home);
    QCOMPARE(f.Children(home).back(), "empty");
    entry.reset(model->mimeData({f.TocIndex(empty)}));
    QVERIFY(f.Drop(entry.get(), f.Toc()->visualRect(f.TocIndex(home)).topLeft() + QPoint(20, 1)));
    QCOMPARE(f.Children(root), (std::vector<std::string> {"empty", "Home"}));
    gui::test::SaveScreenshot(&f.page, "source-page-toc");
}

void SourcePageTest::tocButtons()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QTest::mouseClick(f.page.EnableTocBox(), Qt::LeftButton);
    TocView* toc = f.Toc();
    TreeNode* root = f.project.Toc.Root();
    const auto focus = [&](TreeNode* entry) { toc->setCurrentIndex(f.TocIndex(entry)); };
    const auto click = [&](const char* name) { QTest::mouseClick(f.Get<QToolButton>(name), Qt::LeftButton); };

    focus(root);
    click("btnInsert"); // the root's last child, chosen and open for its title
    QTRY_VERIFY(toc->viewport()->findChild<QLineEdit*>());
    auto* editor = toc->viewport()->findChild<QLineEdit*>();
    QCOMPARE(editor->text(), "New Document");
    editor->selectAll();
    QTest::keyClicks(editor, "One");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(f.Children(root), std::vector<std::string> {"One"});
    TreeNode* first = root->Child(0);
    QCOMPARE(toc->currentIndex(), f.TocIndex(first));
    click("btnInsert"); // right below the chosen entry, and chosen in turn
    QTRY_VERIFY(toc->viewport()->findChild<QLineEdit*>());
    QTest::keyClick(toc->viewport()->findChild<QLineEdit*>(), Qt::Key_Escape);
    TreeNode* second = root->Child(1);
    QCOMPARE(toc->currentIndex(), f.TocIndex(second));
    focus(first);
    click("btnInsert");
    QCOMPARE(root->ChildCount(), size_t(3));
    QCOMPARE(root->Child(0), first);
    QCOMPARE(root->Child(2), second);
    f.project.Toc.Delete(root->Child(1));
    focus(first);
    click("btnChild");
    QCOMPARE(first->ChildCount(), size_t(1));
    QVERIFY(toc->isExpanded(f.TocIndex(first)));
    f.project.Toc.Nodes().SetValue(first, TocColumn::Toc, "first");
    f.project.Toc.Nodes().SetValue(second, TocColumn::Toc, "second");

    focus(first);
    click("btnDown");
    QCOMPARE(f.Children(root), (std::vector<std::string> {"second", "first"}));
    click("btnUp");
    QCOMPARE(f.Children(root), (std::vector<std::string> {"first", "second"}));
    click("btnBottom");
    QCOMPARE(f.Children(root), (std::vector<std::string> {"second", "first"}));
    click("btnTop");
    QCOMPARE(f.Children(root), (std::vector<std::string> {"first", "second"}));
    // The root does not go anywhere, nor away.
    focus(root);
    click("btnUp");
    click("btnDelete");
    QCOMPARE(f.project.Toc.Root(), root);
    focus(first);
    click("btnDelete"); // with its sub-entry
    QCOMPARE(f.Children(root), std::vector<std::string> {"second"});
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(2));
    click("btnClear");
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(1));
    QCOMPARE(f.project.Toc.Root()->Value(TocColumn::Toc).Text(), "eBook");
}

void SourcePageTest::tocKeys()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QTest::mouseClick(f.page.EnableTocBox(), Qt::LeftButton);
    TreeNode* entry = f.project.Toc.Insert(f.project.Toc.Root(), "old");
    TocView* toc = f.Toc();
    toc->setFocus();
    toc->setCurrentIndex(f.TocIndex(entry));

    // F2 renames in place.
    QTest::keyClick(toc, Qt::Key_F2);
    auto* editor = toc->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Chapter one");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(entry->Value(TocColumn::Toc).Text(), "Chapter one"); // the view commits on its next turn
    // The root's path is not editable.
    toc->setCurrentIndex(f.TocIndex(f.project.Toc.Root()).siblingAtColumn(TocTreeModel::Path));
    QTRY_VERIFY(!toc->viewport()->findChild<QLineEdit*>());
    QTest::keyClick(toc, Qt::Key_F2);
    QVERIFY(!toc->viewport()->findChild<QLineEdit*>());

    // Delete removes the focused entry, never the root.
    toc->setCurrentIndex(f.TocIndex(f.project.Toc.Root()));
    QTest::keyClick(toc, Qt::Key_Delete);
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(2));
    toc->setCurrentIndex(f.TocIndex(entry));
    QTest::keyClick(toc, Qt::Key_Delete);
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(1));
}

void SourcePageTest::autoTocAndItsUndo()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    auto* autoToc = f.Get<QPushButton>("btnAuto");
    QVERIFY(!autoToc->isEnabled()); // until the table is enabled
    QTest::mouseClick(f.page.EnableTocBox(), Qt::LeftButton);
    QVERIFY(autoToc->isEnabled());
    f.ClickTick("b.htm", SourceTreeModel::Include);
    f.project.Toc.Insert(f.project.Toc.Root(), "mine");

    QVERIFY(f.AutoToc("actAutoEveryFile"));
    // Folder entries first, then the included files of the folder itself.
    TreeNode* root = f.project.Toc.Root();
    QCOMPARE(f.Children(root), (std::vector<std::string> {"sub", "Home", "pic.jpg", "Readme.TXT"}));
    QCOMPARE(f.Children(root->Child(0)), std::vector<std::string> {"a.htm"});
    QVERIFY(f.Toc()->isExpanded(f.TocIndex(root->Child(0))));
    QCOMPARE(f.page.History().UndoLabel(), "Auto TOC");
    gui::test::SaveScreenshot(&f.page, "source-page-autotoc");

    // A table edited by hand comes back with one undo, and goes again with one redo.
    f.page.Undo();
    QCOMPARE(f.Children(f.project.Toc.Root()), std::vector<std::string> {"mine"});
    f.page.Redo();
    QCOMPARE(f.Children(f.project.Toc.Root()).size(), size_t(4));

    // A page that cannot be read: the table is built, the page titled with
    // its file name, and that is said.
    const std::string locked = f.dir.Write("zz.htm", "<title>Z</title>");
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QVERIFY(autoToc->isEnabled());
    std::filesystem::remove(locked);
    std::filesystem::create_directory(locked); // the entry stays a file in the tree, but cannot be read
    QStringList notices;
    QObject::connect(&f.page, &ProjectPage::noticed, [&](const QString& text) { notices << text; });
    QVERIFY(f.AutoToc("actAutoEveryFile"));
    QVERIFY(f.dialogs.Messages.isEmpty());
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].contains("zz.htm"), qPrintable(notices[0]));
    const std::vector<std::string> titles = f.Children(f.project.Toc.Root());
    QVERIFY(std::find(titles.begin(), titles.end(), "zz.htm") != titles.end());
    QVERIFY(std::find(titles.begin(), titles.end(), "Home") != titles.end());
}

void SourcePageTest::manyFilesAtOnce()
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
void SourcePageTest::pythonSourcesLeftOutInFourActions()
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

// Each kind of edit through the widgets, undone and redone: the project
// comes back to the bytes it had before, and forward to those after.
void SourcePageTest::undoAndRedoEveryEdit()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QTest::mouseClick(f.page.EnableTocBox(), Qt::LeftButton);
    TocView* toc = f.Toc();
    const auto state = [&] {
        Bytes all = f.project.Files.Serialize();
        const Bytes more = f.project.Toc.Serialize();
        all.insert(all.end(), more.begin(), more.end());
        const ByteView record = f.project.Records.Source.View();
        all.insert(all.end(), record.begin(), record.end());
        return all;
    };
    const auto click = [&](const char* name) { QTest::mouseClick(f.Get<QAbstractButton>(name), Qt::LeftButton); };
    const auto focus = [&](const std::string& title) { toc->setCurrentIndex(f.TocIndex(f.TocEntry(title))); };
    const auto rename = [&](const char* text) {
        QTRY_VERIFY(toc->viewport()->findChild<QLineEdit*>());
        auto* editor = toc->viewport()->findChild<QLineEdit*>();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!toc->viewport()->findChild<QLineEdit*>());
    };
    const struct {
        const char* label;
        std::function<void()> edit;
    } cases[] = {
        {"Include", [&] { f.ClickTick("pic.jpg", SourceTreeModel::Include); }},
        {"Exclude",
         [&] {
             f.Files()->setCurrentIndex(f.FileRow("sub/"));
             f.page.ApplyToChosen(FileAction::Exclude);
         }},
        // Insert and Child open the new title for typing; it is typed.
        {"Insert",
         [&] {
             toc->setCurrentIndex(f.TocIndex(f.project.Toc.Root()));
             click("btnInsert");
             rename("A");
         }},
        {"Insert",
         [&] {
             click("btnInsert");
             rename("B");
         }},
        {"Edit Entry",
         [&] {
             focus("A");
             QTest::keyClick(toc, Qt::Key_F2);
             rename("A1");
         }},
        {"Child",
         [&] {
             focus("A1");
             click("btnChild");
             rename("Inner");
         }},
        {"Down",
         [&] {
             focus("A1");
             click("btnDown");
         }},
        {"Up",
         [&] {
             focus("A1");
             click("btnUp");
         }},
        {"Bottom",
         [&] {
             focus("A1");
             click("btnBottom");
         }},
        {"Top",
         [&] {
             focus("A1");
             click("btnTop");
         }},
        {"Add Files",
         [&] {
             std::unique_ptr<QMimeData> data(f.DragFiles({"index.html", "pic.jpg"}));
             QVERIFY(f.Drop(data.get(), toc->visualRect(f.TocIndex(f.TocEntry("B"))).center()));
         }},
        {"Move Entry",
         [&] {
             std::unique_ptr<QMimeData> data(
                 static_cast<TocTreeModel*>(toc->model())->mimeData({f.TocIndex(f.TocEntry("B"))}));
             QVERIFY(f.Drop(data.get(), toc->visualRect(f.TocIndex(f.TocEntry("Inner"))).center()));
         }},
        {"Delete",
         [&] {
             focus("Inner");
             click("btnDelete");
         }}, // a group, in one step
        {"Clear", [&] { click("btnClear"); }},
        {"Auto TOC", [&] { QVERIFY(f.AutoToc("actAutoEveryFile")); }},
        {"Show TOC at Startup", [&] { QTest::mouseClick(f.Get<QCheckBox>("chkShowToc"), Qt::LeftButton); }},
        {"Refresh",
         [&] {
             f.dir.Write("later.htm", "<title>Later</title>");
             QVERIFY(f.Click("btnRefresh"));
         }},
        {"Refresh, Starting Over", [&] { QVERIFY(f.AutoToc("actRefreshStartOver")); }},
    };
    for (const auto& c : cases) {
        const Bytes before = state();
        c.edit();
        const Bytes after = state();
        QVERIFY2(before != after, c.label);
        const bool typed = c.label == std::string("Insert") || c.label == std::string("Child");
        QCOMPARE(f.page.History().UndoLabel(), std::string(typed ? "Edit Entry" : c.label));
        f.page.Undo();
        // A new entry's title typed at once is a step of its own: the entry
        // goes with a second undo.
        if (c.label == std::string("Insert") || c.label == std::string("Child"))
            f.page.Undo();
        QVERIFY2(state() == before, c.label);
        f.page.Redo();
        if (c.label == std::string("Insert") || c.label == std::string("Child"))
            f.page.Redo();
        QVERIFY2(state() == after, c.label);
    }
    // Back through all of them.
    while (f.page.History().CanUndo())
        f.page.Undo();
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(1));
    QCOMPARE(f.Tick("a.htm", SourceTreeModel::Include), Qt::Checked);

    // An undo of ticks keeps the file tree's row in focus and its scroll.
    f.Files()->setCurrentIndex(f.FileRow("b.htm"));
    f.ClickTick("b.htm", SourceTreeModel::Include);
    f.Files()->setCurrentIndex(f.FileRow("b.htm"));
    f.page.Undo();
    QCOMPARE(f.Files()->currentIndex(), f.FileRow("b.htm"));
}

void SourcePageTest::anotherProjectClearsTheFilterAndTheStack()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    auto* filter = f.Get<QLineEdit>("edtFilter");
    QTest::keyClicks(filter, "sub");
    f.ClickTick("a.htm", SourceTreeModel::Include);
    QVERIFY(f.page.History().CanUndo());
    // A refresh is an edit like any other: the filter and the stack stay.
    f.dir.Write("sub/later.htm", "<title>Later</title>");
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(filter->text(), "sub");
    QCOMPARE(f.page.History().UndoLabel(), "Refresh");
    // New (or Open, or another folder): both go.
    QSignalSpy changed(&f.page, &TfrmSource::historyChanged);
    f.project.Reset();
    QVERIFY(filter->text().isEmpty());
    QVERIFY(!f.page.History().CanUndo());
    QVERIFY(changed.count() >= 1);
}

// Through the real button: its menu, the contents page chosen in the small
// dialog, the table made off the window's thread with each entry's place.
void SourcePageTest::autoTocFromAContentsPage()
{
    Fixture f;
    f.dir.Write("contents.html", "<title>Contents</title><div class=toc><ul>"
                                 "<li><a href='sub/b.htm'>B</a><ul><li><a href='sub/b.htm#part-1'>Part 1</a></li>"
                                 "<li><a href='sub/b.htm#part-2'>Part &#8212; 2</a></li></ul></li>"
                                 "<li><a href='index.html#top'>Home</a></li>"
                                 "<li><a href='gone.html'>Gone</a></li></ul></div>");
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QTest::mouseClick(f.page.EnableTocBox(), Qt::LeftButton);
    QSignalSpy noticed(&f.page, &ProjectPage::noticed);

    // The button drops its menu; the third item asks for the page.
    auto* button = f.Get<QPushButton>("btnAuto");
    bool menuShown = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        menuShown = menu->objectName() == "mnuAutoToc" && menu->actions().size() == 3;
        QTest::keyClick(menu, Qt::Key_C); // the item's access key
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(menuShown);
    auto* dialog = f.page.findChild<QDialog*>("dlgContentsPage");
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    auto* choice = dialog->findChild<QComboBox*>("cboContentsPage");
    // The likely contents pages first: contents.html holds the most links.
    QCOMPARE(choice->itemText(0), QString("contents.html"));
    QCOMPARE(choice->itemText(1), QString("index.html"));
    QCOMPARE(choice->count(), 4); // and the other pages
    gui::test::SaveScreenshot(dialog, "source-page-contents-dialog");

    QSignalSpy done(&f.page, &TfrmSource::workFinished);
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QVERIFY(done.count() == 1 || done.wait(5000));
    TreeNode* root = f.project.Toc.Root();
    QCOMPARE(f.Children(root), (std::vector<std::string> {"B", "Home"}));
    QCOMPARE(f.Children(root->Child(0)), (std::vector<std::string> {"Part 1", "Part \u2014 2"}));
    QCOMPARE(root->Child(0)->Child(1)->Value(TocColumn::ResPath).Text(), std::string("sub\\b.htm#part-2"));
    QCOMPARE(root->Child(1)->Value(TocColumn::ResPath).Text(), std::string("index.html#top"));
    // The view shows the path with its place; the link that left the book is said.
    QCOMPARE(f.TocIndex(root->Child(0)->Child(0)).siblingAtColumn(TocTreeModel::Path).data().toString(),
             QString("sub/b.htm#part-1"));
    QVERIFY(f.Toc()->isExpanded(f.TocIndex(root->Child(0))));
    QVERIFY(f.project.Records.Source.EnableToc());
    QCOMPARE(noticed.count(), 1);
    QVERIFY(noticed[0][0].toString().contains("gone.html"));
    QCOMPARE(f.page.History().UndoLabel(), "Auto TOC");
    gui::test::SaveScreenshot(&f.page, "source-page-contents-toc");

    // Cancelled, the dialog makes nothing.
    const std::string before = TocToOutline(f.project.Toc);
    f.Get<QAction>("actAutoContentsPage")->trigger();
    dialog = f.page.findChild<QDialog*>("dlgContentsPage");
    QVERIFY(dialog);
    dialog->reject();
    QVERIFY(!f.page.Working());
    QCOMPARE(TocToOutline(f.project.Toc), before);
}

void SourcePageTest::enableTocRule()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    auto* enable = f.page.EnableTocBox();
    auto* show = f.Get<QCheckBox>("chkShowToc");
    auto* splitter = f.Get<QSplitter>("splitter");
    QVERIFY(!enable->isChecked());
    QVERIFY(!show->isEnabled());
    // Off: the table in sight, greyed, half the width as when it is on.
    QCOMPARE(splitter->sizes()[1], splitter->width() / 2);
    QVERIFY(!f.Toc()->isEnabled());
    QVERIFY(!f.Get<QToolButton>("btnInsert")->isEnabled());
    gui::test::SaveScreenshot(&f.page, "source-page-toc-off");

    QTest::mouseClick(enable, Qt::LeftButton);
    QVERIFY(f.project.Records.Source.EnableToc());
    QVERIFY(show->isEnabled());
    QVERIFY(f.Toc()->isEnabled());
    QCOMPARE(splitter->sizes()[1], splitter->width() / 2);
    QTest::mouseClick(show, Qt::LeftButton);
    QVERIFY(f.project.Records.Source.ShowToc());
    f.project.Toc.Insert(f.project.Toc.Root(), "kept");

    // Unticking unticks and disables "Show TOC at Startup" and Auto TOC,
    // and keeps every entry.
    QTest::mouseClick(enable, Qt::LeftButton);
    QVERIFY(!show->isChecked());
    QVERIFY(!show->isEnabled());
    QVERIFY(!f.Get<QPushButton>("btnAuto")->isEnabled());
    QVERIFY(!f.project.Records.Source.ShowToc());
    QCOMPARE(f.project.Toc.Nodes().Count(), size_t(2));
    QVERIFY(!f.Toc()->isEnabled());
    QVERIFY(f.Toc()->isVisible());
}

void SourcePageTest::refreshOfAVanishedFolderKeepsEverything()
{
    Fixture f;
    const std::string folder = f.dir / "book";
    f.dir.Write("book/page.htm", "x");
    f.dir.Write("book/notes.txt", "x");
    QVERIFY(f.ChooseFolder(folder));
    f.ClickTick("notes.txt", SourceTreeModel::Include);
    f.project.Toc.Insert(f.project.Toc.Root(), "kept");
    const Bytes files = f.project.Files.Serialize();
    const Bytes toc = f.project.Toc.Serialize();

    // An unmounted stick, a renamed folder: the refresh is refused by name,
    // and the tree, its ticks and the contents stay as they were.
    std::filesystem::rename(folder, f.dir / "renamed");
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QCOMPARE(f.dialogs.Messages[0].Icon, QMessageBox::Critical);
    QVERIFY(f.dialogs.Messages[0].Text.contains(QString::fromStdString(folder)));
    QCOMPARE(f.project.Files.Serialize(), files);
    QCOMPARE(f.project.Toc.Serialize(), toc);
    QCOMPARE(f.Tick("notes.txt", SourceTreeModel::Include), Qt::Unchecked);
    gui::test::SaveScreenshot(&f.page, "source-page-refresh-refused");

    // Back in place, a second Refresh works as before.
    std::filesystem::rename(f.dir / "renamed", folder);
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(f.dialogs.Messages.size(), 1);
}

void SourcePageTest::filesLeftOutOfTheScanAreNamed()
{
    Fixture f;
    auto* leftOut = f.Get<QLabel>("lblLeftOut");
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    QVERIFY(leftOut->isHidden()); // plain files and folders only

    // A pipe is not in the tree (reading it would hang the build); the line says so.
    QCOMPARE(::mkfifo((f.dir / "pipe.htm").c_str(), 0600), 0);
    QVERIFY(f.Click("btnRefresh"));
    QVERIFY(!f.FileRow("pipe.htm").isValid());
    QVERIFY(f.FileRow("index.html").isValid());
    QVERIFY(leftOut->isVisible());
    QCOMPARE(leftOut->text(), "Left out 1 file that is not a regular file (a pipe, socket or device): pipe.htm");
    QCOMPARE(leftOut->toolTip(), QString::fromStdString(f.dir / "pipe.htm"));
    gui::test::SaveScreenshot(&f.page, "source-page-left-out");

    // Many, in folders too: all counted, a few named by their place in the
    // folder, every one in full in the tool tip.
    QStringList pipes {QString::fromStdString(f.dir / "pipe.htm")};
    for (const char* name : {"sub/p1", "sub/p2", "empty/p3"}) {
        QCOMPARE(::mkfifo((f.dir / name).c_str(), 0600), 0);
        pipes << QString::fromStdString(f.dir / name);
    }
    QVERIFY(f.Click("btnRefresh"));
    const QString text = leftOut->text();
    QVERIFY2(text.startsWith("Left out 4 files that are not regular files (pipes, sockets or devices): "),
             qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(", \u2026")) && text.section(": ", 1).count(", ") == 3, qPrintable(text));
    QStringList tip = leftOut->toolTip().split('\n');
    tip.sort();
    pipes.sort();
    QCOMPARE(tip, pipes);
    QVERIFY(!text.contains(QString::fromStdString(f.dir.Folder())));
    QVERIFY(!f.FileRow("p1").isValid());

    // Another folder without such files: the line goes.
    const std::string other = f.dir / "sub";
    std::filesystem::remove(f.dir / "sub/p1");
    std::filesystem::remove(f.dir / "sub/p2");
    QVERIFY(f.ChooseFolder(other));
    QVERIFY(leftOut->isHidden());
    QVERIFY(f.dialogs.Messages.isEmpty());

    // A book built earlier into the folder, under any name: listed unticked, and said.
    {
        ProjectFile built("eBook");
        built.ChooseSourceFolder(other);
        CompileInputs in = GatherCompileInputs(built.Collect(), built.Files);
        in.Source.SetOutputFile(f.dir / "sub/E-Book");
        in.StubPath = f.dir.Write("stub", "\x7f"
                                          "ELF a reader program");
        in.LanguagePath = f.dir.Write("German.ini", "[Language]\n");
        QCOMPARE(int(CompileProject(in, {}).Result), int(CompileResult::Done));
    }
    QStringList notices;
    QObject::connect(&f.page, &ProjectPage::noticed, [&](const QString& text) { notices << text; });
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(notices.size(), 2); // the refresh's own account, then the books
    QVERIFY2(notices[1].contains(QString::fromStdString(f.dir / "sub/E-Book")), qPrintable(notices[1]));
    QCOMPARE(f.Tick("E-Book", SourceTreeModel::Include), Qt::Unchecked);
}

// The Refresh button keeps what the author chose and says what came and
// went in the status bar; the full reset sits in the menu beside it.
void SourcePageTest::refreshKeepsTheChoicesAndStartingOverDoesNot()
{
    Fixture f;
    QVERIFY(f.ChooseFolder(f.dir.Path()));
    f.ClickTick("Readme.TXT", SourceTreeModel::Include);
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Include), Qt::Unchecked);
    f.project.Toc.AddFromSource(f.project.Files, f.project.Files.FindFile("sub/a.htm", f.dir.Folder()), nullptr,
                                f.dir.Folder());
    const Bytes toc = f.project.Toc.Serialize();
    QStringList notices;
    QObject::connect(&f.page, &ProjectPage::noticed, [&](const QString& text) { notices << text; });

    f.dir.Write("fresh.htm", "<title>Fresh</title>");
    std::filesystem::remove(f.dir / "sub/a.htm");
    QVERIFY(f.Click("btnRefresh"));
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Include), Qt::Unchecked);
    QCOMPARE(f.Tick("fresh.htm", SourceTreeModel::Include), Qt::Checked);
    QVERIFY(!f.FileRow("a.htm").isValid());
    QCOMPARE(f.project.Toc.Serialize(), toc);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].startsWith("1 new files: fresh.htm; 1 files are gone from the folder and left the project: "
                                   "sub/a.htm; 1 contents entries name pages that are gone: "),
             qPrintable(notices[0]));
    QVERIFY2(notices[0].endsWith("(sub\\a.htm)"), qPrintable(notices[0]));
    gui::test::SaveScreenshot(&f.page, "source-page-refresh-kept");
    QCOMPARE(f.page.History().UndoLabel(), "Refresh");
    f.page.Undo();
    QCOMPARE(f.Tick("a.htm", SourceTreeModel::Include), Qt::Checked);
    f.page.Redo();

    // Starting over, from the menu beside the button: every tick to its default.
    auto* more = f.Get<QToolButton>("btnRefreshMore");
    QVERIFY(more->isEnabled());
    QVERIFY(more->menu()->actions().contains(f.Get<QAction>("actRefreshStartOver")));
    QVERIFY(f.AutoToc("actRefreshStartOver"));
    QCOMPARE(f.Tick("Readme.TXT", SourceTreeModel::Include), Qt::Checked);
    QCOMPARE(f.page.History().UndoLabel(), "Refresh, Starting Over");
}

QTEST_MAIN(SourcePageTest)
#include "SourcePageTest.moc"
