// The source page through its real widgets: the table of contents: drops from the file tree, its buttons and keys, Auto
// TOC and the enable-TOC rule.

#include "SourcePageFixture.h"

#include "ScriptedDialogs.h"
#include "edit/EditHistory.h"
#include "models/SourceTreeModel.h"
#include "models/TocTreeModel.h"
#include "pages/TreeViews.h"
#include "project/TocOutline.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <sys/stat.h>

using namespace folivo;
using namespace folivo::gui;
using folivo::gui::test::ScriptedDialogs;
using Fixture = folivo::gui::test::SourcePageFixture;

class SourcePageTocTest : public QObject {
    Q_OBJECT
private slots:
    void dropsIntoTheToc();
    void tocButtons();
    void tocKeys();
    void autoTocAndItsUndo();
    void autoTocFromAContentsPage();
    void enableTocRule();
};

void SourcePageTocTest::dropsIntoTheToc()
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

void SourcePageTocTest::tocButtons()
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

void SourcePageTocTest::tocKeys()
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

void SourcePageTocTest::autoTocAndItsUndo()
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

// Through the real button: its menu, the contents page chosen in the small
// dialog, the table made off the window's thread with each entry's place.
void SourcePageTocTest::autoTocFromAContentsPage()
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

void SourcePageTocTest::enableTocRule()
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

QTEST_MAIN(SourcePageTocTest)
#include "SourcePageTocTest.moc"
