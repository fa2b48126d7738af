// The main window's frame: menu and toolbar, the navigation bar and the task
// list, help and About, settings at start, the new-version question and
// authoring mode.
#include "MainWindowFixture.h"
#include "TinyHttpServer.h"

#include "pages/SourcePage.h"
#include "pages/ViewerPage.h"
#include "project/AppInfo.h"
#include "project/SourceTree.h"
#include "shell/TaskActions.h"

#include <QStatusBar>
#include <QSpinBox>
#include <QRadioButton>
#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <unistd.h>

using namespace folivo::gui;
using namespace folivo::gui::test;

namespace {

// Texts of the actions in their order, with "-" for a separator, so that a whole menu compares as
// one list. The ampersands stay in, so a changed access key fails the comparison too. Submenus are
// not followed: "&Publish As" counts as one entry, and its contents need a call of their own.
QStringList Entries(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* action : actions)
        out << (action->isSeparator() ? QString("-") : action->text());
    return out;
}

// Reads what the buttons themselves show, not the texts of the actions behind them. An action
// whose widget is no QToolButton is left out of the list.
QStringList ToolBarEntries(QToolBar* bar)
{
    QStringList out;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            out << "-";
        else if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
            out << button->text();
    }
    return out;
}

// Null when the bar holds no ClickLabel of that name. The callers use the result unchecked, so a
// name passed here has to exist.
ClickLabel* Label(TFrmMain& window, const char* name) { return window.NavBar()->findChild<ClickLabel*>(name); }

// geometry() is relative to the parent widget, so this height can be compared with LabelRow only
// while the ball and the labels have the same parent.
int BallRow(TFrmMain& window) { return window.NavBar()->Ball()->geometry().center().y(); }
int LabelRow(TFrmMain& window, const char* name) { return Label(window, name)->geometry().center().y(); }

} // namespace

// Each test builds its fixture first and its window after it, so the window is destroyed while the
// folder, the settings path and the scripted dialogs still exist. What a dialog is to answer is
// queued in f.dialogs before the step that opens it; what was shown, asked or opened is read from
// there afterwards.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+Z and Ctrl+Shift+Z (or Ctrl+Y) through the window, on a tick and
    // on an edit of the contents; the Edit menu names the step; New
    // empties both stacks.
    void undoAndRedoByKeys()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        folivo::ProjectFile& project = window->Project();
        TfrmSource* page = window->Pages().source;
        auto* undo = window->findChild<QAction*>("Undo1");
        auto* redo = window->findChild<QAction*>("Redo1");
        // Choosing the folder and scanning it must not count as a step of the author's.
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(undo->text(), "&Undo");

        folivo::TreeNode* a = project.Files.FindFile("pages/a.htm", project.Records.Source.SourceDir());
        // Two steps go on the undo stack here: the tick, which leaves one contents entry, and the
        // insert, which makes it two. The counts and the menu texts below follow from that order.
        QTest::mouseClick(page->EnableTocBox(), Qt::LeftButton);
        auto* insert = page->findChild<QAbstractButton*>("btnInsert");
        QTest::mouseClick(insert, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // the new title, as offered
        QCOMPARE(project.Toc.Nodes().Count(), size_t(2));
        // Leaving the Basic page first gives the page check after the undo its meaning: the window
        // has to come back by itself.
        window->PageControl()->setCurrentIndex(TfrmShell::tbAbout);
        window->findChild<QWidget*>("tvlSource")->setFocus(); // a tree, not a text box, has the keys

        QCOMPARE(undo->text(), "&Undo Insert");
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(project.Toc.Nodes().Count(), size_t(1));
        QCOMPARE(MainWindowFixture::Page(*window), int(TfrmShell::tbBasic)); // it shows what it changed
        QCOMPARE(undo->text(), "&Undo Enable Table Of Content");
        QCOMPARE(redo->text(), "&Redo Insert");
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(project.Toc.Nodes().Count(), size_t(2));
        // Undone once more so that Ctrl+Y has a step to redo; the count goes from 2 to 1 and back
        // to 2.
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(project.Toc.Nodes().Count(), size_t(2));

        // A tick, by the space bar.
        auto* files = window->findChild<QTreeView*>("tvlSource");
        // The space bar acts on the current row, so the file has to be selected before the key is
        // sent.
        page->SelectBookPath("pages/a.htm");
        QTest::keyClick(files, Qt::Key_Space);
        QVERIFY(a->Value(folivo::SourceColumn::Include).IsFalse());
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(a->Value(folivo::SourceColumn::Include).IsTrue());
        SaveScreenshot(window.get(), "main-window-undo");

        // A new project starts with nothing to undo.
        f.dialogs.Answers.push_back(QMessageBox::No);
        // The project has been edited by now, so an answer is queued before New; the first call on
        // the untouched project needed none.
        QVERIFY(f.NewWithFolder(*window));
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QCOMPARE(undo->text(), "&Undo");
    }

    void menuAndToolbarFollowTheCommandTable()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QMenuBar* bar = window->MainMenu();
        QList<QAction*> top = bar->actions();
        QCOMPARE(Entries(top), (QStringList {"&File", "&Edit", "&View", "&Tools", "&Help", "Lan&guage"}));
        // The languages of the program folder, by their own names, the current one ticked.
        QCOMPARE(Entries(top[5]->menu()->actions()), (QStringList {"&1 English", "&2 Deutsch", "&3 简体中文"}));
        QVERIFY(top[5]->menu()->actions()[0]->isChecked());
        QCOMPARE(Entries(top[1]->menu()->actions()), (QStringList {"&Undo", "&Redo"}));
        QCOMPARE(Entries(top[2]->menu()->actions()),
                 (QStringList {"&Basic Settings", "&About Dialog", "Viewer &Option", "Viewer &Style"}));
        // Taking out index 1 twice removes Edit and then View, which has moved into its place.
        // From here on top[1] is Tools and top[2] is Help. Only this copy of the list shrinks, not
        // the menu bar.
        top.removeAt(1); // Edit
        top.removeAt(1); // View
        QCOMPARE(Entries(top[0]->menu()->actions()),
                 (QStringList {"&New...", "&Open...", "&Save", "Save &As...", "-", "&Compile", "Check &Book",
                               "&Publish As", "-", "&Recent Projects", "E&xit"}));
        // The submenu is fetched by its object name, because Entries does not go down into it.
        QCOMPARE(Entries(window->MainMenu()->findChild<QMenu*>("PublishAs1")->actions()),
                 (QStringList {"&EPUB...", "&Web Help..."}));
        QCOMPARE(Entries(top[1]->menu()->actions()), QStringList {"&Check New Version on Startup"});
        QCOMPARE(Entries(top[2]->menu()->actions()), (QStringList {"H&elp Topics", "-", "&Send eMail To Support",
                                                                   "Folivo &Home Page", "-", "&About Folivo..."}));
        QCOMPARE(ToolBarEntries(window->ToolBar()),
                 (QStringList {"New", "Open", "Save", "-", "Compile", "Check Book", "-", "Help"}));
        for (const char* name : {"btnNew", "btnOpen", "btnSave", "btnCompile", "btnCheckBook", "btnHelp"}) {
            auto* button = window->ToolBar()->findChild<QToolButton*>(name);
            QVERIFY(button);
            QCOMPARE(button->size(), QSize(117, 37));
            QVERIFY(!button->icon().isNull());
        }
        QCOMPARE(window->ToolBar()->height(), 40);
        QCOMPARE(window->findChild<QWidget*>("pnlNav")->width(), 168);
        auto* compile = top[0]->menu()->findChild<QAction*>("Compile1");
        // Compile has two keys, so both are looked up in the full list; shortcut(), used for the
        // other commands, gives only the first key of an action.
        QVERIFY(compile->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_B)));
        QVERIFY(compile->shortcuts().contains(QKeySequence(Qt::Key_F9)));
        QCOMPARE(top[0]->menu()->findChild<QAction*>("CheckBook1")->shortcut(), QKeySequence(Qt::Key_F7));
        QCOMPARE(top[0]->menu()->findChild<QAction*>("New1")->shortcut(), QKeySequence(QKeySequence::New));
    }

    void navigationBarSwitchesPagesAndMovesTheBall()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QCOMPARE(BallRow(*window), LabelRow(*window, "lblBasic"));
        // About comes twice in a row: a click on the page already shown must leave page and ball
        // where they are. The remaining steps are not in the order of the bar, so the ball has to
        // jump as well as move on.
        const struct {
            const char* label;
            int page;
        } steps[] = {{"lblAbout", TfrmShell::tbAbout},
                     {"lblAbout", TfrmShell::tbAbout},
                     {"lblMenu", TfrmShell::tbMenu},
                     {"lblViewer", TfrmShell::tbViewer},
                     {"lblBasic", TfrmShell::tbBasic}};
        for (const auto& step : steps) {
            QTest::mouseClick(Label(*window, step.label), Qt::LeftButton);
            // Page and ball are compared straight after the click, without a wait, so both have to
            // change within the click itself.
            QCOMPARE(f.Page(*window), step.page);
            QCOMPARE(BallRow(*window), LabelRow(*window, step.label));
            if (step.page == TfrmShell::tbViewer)
                SaveScreenshot(window.get(), "main-window-viewer-style");
        }
    }

    void aValueTakenInAnotherFormIsSaidInTheStatusBar()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        QTest::mouseClick(Label(*window, "lblViewer"), Qt::LeftButton);
        QTest::mouseClick(window->findChild<QRadioButton*>("rdoCustomizeSize"), Qt::LeftButton);
        auto* width = window->findChild<QSpinBox*>("edtWidth");
        width->setFocus();
        // With the old number selected, the typed digits replace it instead of being added to it.
        width->selectAll();
        QTest::keyClicks(width, "1280");
        // The typed value is taken when the box loses the focus: 1280 goes in, 1024 is stored, and
        // the message has to name both numbers.
        width->clearFocus();
        QCOMPARE(window->Project().Records.Viewer.Width(), 1024);
        const QString said = window->statusBar()->currentMessage();
        QVERIFY2(said.contains("1280") && said.contains("1024"), qPrintable(said));
        SaveScreenshot(window.get(), "main-window-value-clamped");

        // The core's sentence in the author's language, its numbers filled in.
        // (The menu is made afresh by the switch: the item is found first.)
        QAction* german = nullptr;
        // The entry is recognised by its data, the file name, since its text carries a running
        // number and the language's own name, as in "&2 Deutsch".
        for (QAction* item : window->MainMenu()->findChild<QMenu*>("languageL1")->actions())
            if (item->data().toString() == "German.ini")
                german = item;
        QVERIFY(german);
        german->trigger();
        width->setFocus();
        width->selectAll();
        QTest::keyClicks(width, "1300");
        width->clearFocus();
        // The record already holds 1024 from the first round. Typing 1300 instead of 1280 makes
        // sure that this sentence is a new one and not the earlier message left standing.
        QCOMPARE(window->statusBar()->currentMessage(),
                 QString("Die Breite 1300 wurde auf 1024 begrenzt (0 bis 1024)"));
    }

    void hoverLookOfTheBar()
    {
        MainWindowFixture f;
        auto window = f.Start();
        ClickLabel* nav = Label(*window, "lblAbout");
        ClickLabel* task = Label(*window, "lbltkLogo");
        // The events are made by hand and sent to the labels directly, so the result does not
        // depend on where the pointer of the test machine is.
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QEvent leave(QEvent::Leave);
        QCOMPARE(nav->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QVERIFY(nav->font().bold() && !nav->font().underline());
        QApplication::sendEvent(nav, &enter);
        QCOMPARE(nav->palette().color(QPalette::WindowText), QColor(217, 82, 0));
        // A page label changes colour and gains an underline but stays bold; for a task label only
        // the underline is checked.
        QVERIFY(nav->font().bold() && nav->font().underline());
        QApplication::sendEvent(nav, &leave);
        QCOMPARE(nav->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QVERIFY(!nav->font().underline());
        QVERIFY(!task->font().underline());
        QApplication::sendEvent(task, &enter);
        QVERIFY(task->font().underline());
        QApplication::sendEvent(task, &leave);
        QVERIFY(!task->font().underline());
        QCOMPARE(task->toolTip(), QString("Show your own splash screen on startup"));
    }

    void taskListToggle()
    {
        MainWindowFixture f;
        auto window = f.Start();
        auto* toggle = window->NavBar()->findChild<ClickLabel*>("imgShowTask");
        auto* tasks = window->NavBar()->findChild<QWidget*>("pnlTask");
        auto* glyph = window->NavBar()->findChild<QToolButton*>("btnShowTask");
        // The button btnShowTask is never seen here. It serves as the store of the second picture,
        // which the visible label swaps with its own at a click.
        QVERIFY(toggle && tasks && glyph && !glyph->isVisible());
        const QImage up = toggle->pixmap().toImage();
        const QImage down = glyph->icon().pixmap(16, 16).toImage();
        // If the two pictures were the same, the comparisons below would hold even without a swap.
        QVERIFY(up != down);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(!tasks->isVisible());
        // A swap, not a copy: the label now has the picture the button held, and the button the
        // one the label had.
        QCOMPARE(toggle->pixmap().toImage(), down);
        QCOMPARE(glyph->icon().pixmap(16, 16).toImage(), up);
        QTest::mouseClick(toggle, Qt::LeftButton);
        QVERIFY(tasks->isVisible());
        QCOMPARE(toggle->pixmap().toImage(), up);
    }

    void tasksBlinkThenClickTheirTarget()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window)); // so the TOC box can be ticked
        // Starting from another page makes the task show that it switches to the page of its
        // target.
        QTest::mouseClick(Label(*window, "lblAbout"), Qt::LeftButton);
        const QPoint pointer = QCursor::pos();

        QCheckBox* toc = window->Pages().source->EnableTocBox();
        // The state before is kept and compared with its opposite, so the test holds whether the
        // box starts ticked or not.
        const bool tocBefore = toc->isChecked();
        QTest::mouseClick(Label(*window, "lbltkToc"), Qt::LeftButton);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbBasic));
        QCOMPARE(BallRow(*window), LabelRow(*window, "lblBasic"));
        auto* overlay = window->findChild<FlashOverlay*>();
        QVERIFY(overlay);
        // The overlay lies on the window, not on the page, so the box's corner has to be mapped
        // into window coordinates before the two rectangles can be compared.
        QCOMPARE(overlay->geometry(), QRect(toc->mapTo(window.get(), QPoint(0, 0)), toc->size()));
        QCOMPARE(toc->isChecked(), tocBefore); // the click comes after the blink
        QTRY_VERIFY(overlay->Inverted());
        SaveScreenshot(window.get(), "main-window-task-blink");
        QTRY_COMPARE_WITH_TIMEOUT(toc->isChecked(), !tocBefore, 5000);
        // The next task is clicked only after the overlay has gone, because the list takes no
        // click while a task blinks.
        QTRY_VERIFY(!window->findChild<FlashOverlay*>());
        QCOMPARE(QCursor::pos(), pointer); // the pointer is never moved

        QCheckBox* splash = window->Pages().viewer->SplashBox();
        const bool splashBefore = splash->isChecked();
        QTest::mouseClick(Label(*window, "lbltkLogo"), Qt::LeftButton);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbViewer));
        QTRY_COMPARE_WITH_TIMEOUT(splash->isChecked(), !splashBefore, 5000);

        // "Basic eBook" clicks the folder button at once: the folder dialog asks.
        const auto dialogsBefore = f.dialogs.FileDialogs.size();
        // An empty name cancels the dialog. Only its opening matters here, counted from the number
        // before, since New has already opened one.
        f.dialogs.FileNames.push_back("");
        QTest::mouseClick(Label(*window, "lbltkBasic"), Qt::LeftButton);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbBasic));
        // Compared without waiting: this task has no blink ahead of its click.
        QCOMPARE(f.dialogs.FileDialogs.size(), dialogsBefore + 1);
    }

    void aTaskTakesNoSecondClickAndNeverClicksOnAHiddenPage()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        QCheckBox* toc = window->Pages().source->EnableTocBox();
        const bool tocBefore = toc->isChecked();

        // A double click, and one more click while it blinks: one tick.
        QTest::mouseDClick(Label(*window, "lbltkToc"), Qt::LeftButton);
        QTest::mouseClick(Label(*window, "lbltkToc"), Qt::LeftButton);
        // Another task is refused as well while the first one blinks: the page stays on Basic and
        // there is still a single overlay.
        QTest::mouseClick(Label(*window, "lbltkIcon"), Qt::LeftButton);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbBasic));
        QCOMPARE(window->findChildren<FlashOverlay*>().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<FlashOverlay*>(), 5000);
        QCOMPARE(toc->isChecked(), !tocBefore);
        // A click held back and carried out late would turn the tick off again, so the state is
        // checked once more after a pause.
        QTest::qWait(300);
        QCOMPARE(toc->isChecked(), !tocBefore);

        // The author goes to another page while the splash task blinks: the
        // blink stops and the box on the hidden page is left alone.
        QCheckBox* splash = window->Pages().viewer->SplashBox();
        const bool splashBefore = splash->isChecked();
        QTest::mouseClick(Label(*window, "lbltkLogo"), Qt::LeftButton);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbViewer));
        QVERIFY(window->findChild<FlashOverlay*>());
        QTest::mouseClick(Label(*window, "lblAbout"), Qt::LeftButton);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbAbout));
        QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<FlashOverlay*>(), 5000);
        QTest::qWait(1300); // longer than a whole blink
        // Had the click of the stopped blink still come, the box would have changed by now.
        QCOMPARE(splash->isChecked(), splashBefore);
        QCOMPARE(f.Page(*window), int(TfrmShell::tbAbout));

        // The task list answers again once the blink is over.
        QTest::mouseClick(Label(*window, "lbltkLogo"), Qt::LeftButton);
        // Clicked from the About page, the same task now runs to its end, so the stopped one has
        // not left the list locked.
        QTRY_COMPARE_WITH_TIMEOUT(splash->isChecked(), !splashBefore, 5000);
    }

    void productLinkWithoutSchemeIsAWebSite_data()
    {
        // The link is a whole line of the settings file, not just a value. This lets "blank" write
        // the key with nothing after it and "absent" leave the key out; both have to lead to the
        // program's own site.
        QTest::addColumn<QString>("link");
        QTest::addColumn<QUrl>("opened");
        QTest::newRow("no scheme") << "ProductLink=www.books.example\n" << QUrl("https://www.books.example");
        QTest::newRow("path, no scheme") << "ProductLink=books.example/shop\n" << QUrl("https://books.example/shop");
        QTest::newRow("http") << "ProductLink=http://books.example/\n" << QUrl("http://books.example/");
        // fromUtf8 gets only a pointer here and reads up to the first null, so WebsiteUrl has to
        // be null-terminated.
        QTest::newRow("blank") << "ProductLink=\n" << QUrl(QString::fromUtf8(folivo::AppInfo.WebsiteUrl.data()));
        QTest::newRow("absent") << "" << QUrl(QString::fromUtf8(folivo::AppInfo.WebsiteUrl.data()));
    }
    void productLinkWithoutSchemeIsAWebSite()
    {
        QFETCH(QString, link);
        QFETCH(QUrl, opened);
        MainWindowFixture f;
        // This text replaces the settings the fixture wrote, so the line that turns the version
        // check off has to be repeated. The link comes last so that it falls under [Custom].
        f.WriteSettings("[Settings]\nCheckNewVersion=0\n[Custom]\n" + link.toStdString());
        auto window = f.Start();
        window->OpenHomePage();
        QCOMPARE(f.dialogs.OpenedUrls, QList<QUrl> {opened});
        QVERIFY(!opened.isRelative());
    }

    void helpMailHomePageAndAbout()
    {
        MainWindowFixture f;
        f.WriteSettings("[Settings]\nCheckNewVersion=0\n[Custom]\nProductLink=https://books.example/\n"
                        "CustomInfo=Licensed to the City Library\n");
        auto window = f.Start();
        // The help book is missing at first, so a message names the path it was looked for at and
        // nothing is started. Once a file is there, the same call starts it; its contents do not
        // matter.
        window->HelpTopics();
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QVERIFY(f.dialogs.Messages[0].Text.contains(f.ProgramDir() + "docs/help.exe"));
        QVERIFY(f.dialogs.StartedPrograms.isEmpty());
        f.dir.Write("program/docs/help.exe", "a book");
        window->HelpTopics();
        QCOMPARE(f.dialogs.StartedPrograms, QStringList {f.ProgramDir() + "docs/help.exe"});

        window->SendMailToSupport();
        window->OpenHomePage();
        QCOMPARE(f.dialogs.OpenedUrls,
                 (QList<QUrl> {QUrl("mailto:support@tarnel.example"), QUrl("https://books.example/")}));

        QString custom;
        // ShowAbout returns only when its box is closed, so the reading is queued beforehand and
        // runs inside the box's own event loop. Without accept() the test would hang there.
        QTimer::singleShot(0, this, [&custom] {
            auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(box);
            custom = box->findChild<QLabel*>("lblCustomInfo")->text();
            box->accept();
        });
        window->ShowAbout();
        QCOMPARE(custom, QString("Licensed to the City Library"));
    }

    void checkNewVersionSetting()
    {
        MainWindowFixture f;
        TinyHttpServer server;
        server.body = "2.1";
        TFrmMain::Options options = f.Options();
        options.upgradeUrl = server.Prefix();
        {
            f.WriteSettings("");
            auto window = f.Start(options); // first start: written as 1, checked
            auto* n9 = window->MainMenu()->findChild<QAction*>("N9");
            QVERIFY(n9->isChecked());
            // The request has to arrive before the block ends and takes the window with it;
            // otherwise the count of 1 further down could not be relied on.
            QTRY_COMPARE(server.requestLines.size(), 1);
            n9->trigger(); // off, for the next start
            QVERIFY(!n9->isChecked());
        }
        QTest::qWait(50);
        auto window = f.Start(options);
        QVERIFY(!window->MainMenu()->findChild<QAction*>("N9")->isChecked());
        QVERIFY(!window->VersionCheck());
        QTest::qWait(200);
        // Still the one request of the first window. The pause before gives a request sent by the
        // second window time to show up.
        QCOMPARE(server.requestLines.size(), 1);
        QVERIFY(f.dialogs.Questions.isEmpty());
    }

    void newVersionQuestion_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("asks");
        QTest::newRow("2.2 with blank lines") << QByteArray("\r\n\r\n2.2\r\n\r\n") << true;
        QTest::newRow("2.1") << QByteArray("2.1") << false;
    }
    void newVersionQuestion()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, asks);
        MainWindowFixture f;
        f.WriteSettings("[Settings]\nCheckNewVersion=1\n[Custom]\nProductLink=https://books.example/\n");
        TinyHttpServer server;
        server.body = reply;
        TFrmMain::Options options = f.Options();
        options.upgradeUrl = server.Prefix();
        // Queued for both rows. For "2.1" it must stay unused: a question asked by mistake would
        // be answered with Yes and show in both lists below.
        f.dialogs.Answers.push_back(QMessageBox::Yes);
        auto window = f.Start(options);
        // A QPointer turns null when its object is deleted, so the end of the check can be waited
        // for without touching freed memory.
        QPointer<NewVersionCheck> check = window->VersionCheck();
        QTRY_VERIFY(!check); // it ends and frees itself
        // A null pointer alone would also fit a check that never ran; the request shows that it
        // did.
        QCOMPARE(server.requestLines.size(), 1);
        if (!asks) {
            QVERIFY(f.dialogs.Questions.isEmpty());
            QVERIFY(f.dialogs.OpenedUrls.isEmpty());
            return;
        }
        QCOMPARE(f.dialogs.Questions.size(), 1);
        QCOMPARE(f.dialogs.Questions[0].Text, QString("Newer version (2.2) was found, do you want to download?"));
        // Yes leads to the product link of the settings, not to the address that was asked for the
        // version.
        QCOMPARE(f.dialogs.OpenedUrls, QList<QUrl> {QUrl("https://books.example/")});
    }

    void settingOfTheWrongTypeIsShownAndStartGoesOn()
    {
        MainWindowFixture f;
        // "on" is not the number the setting needs. The message has to name the key, so that the
        // author can find the line.
        f.WriteSettings("[Settings]\nCheckNewVersion=on\n");
        auto window = f.Start();
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QVERIFY(f.dialogs.Messages[0].Text.contains("CheckNewVersion"));
        QCOMPARE(f.Caption(*window), QString("Folivo"));
        QVERIFY(window->isVisible());
    }

    void settingsThatCannotBeWrittenShowOneErrorBox_data()
    {
        QTest::addColumn<bool>("folderIsAFile");
        // A folder that is a file stops root too; a read-only file only others.
        QTest::newRow("folder is a file") << true;
        QTest::newRow("read-only file") << false;
    }
    void settingsThatCannotBeWrittenShowOneErrorBox()
    {
        QFETCH(bool, folderIsAFile);
        MainWindowFixture f;
        QString file;
        QString reason;
        if (folderIsAFile) {
            // The fixture has already made this folder for its settings file, so it has to go
            // before a plain file can take its name.
            std::filesystem::remove_all(f.dir / "config/Tarnel");
            f.dir.Write("config/Tarnel", "a file where the folder would be");
            file = f.Path("config/Tarnel/Folivo.conf");
            // The reasons expected in both branches are the system's own English words for the
            // failed call, so the test needs a system that reports errors in English.
            reason = "Not a directory";
        } else {
            if (::geteuid() == 0)
                QSKIP("root writes a read-only file anyway");
            f.WriteSettings("[Custom]\nCustomInfo=kept\n");
            file = f.Path("config/Tarnel/Folivo.conf");
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
            reason = "Permission denied";
        }

        auto window = f.Start(); // "CheckNewVersion" is missing: written as 1
        QCOMPARE(f.dialogs.Messages.size(), 1);
        const auto& box = f.dialogs.Messages[0];
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QVERIFY2(box.Text.contains(file) && box.Text.contains(reason), qPrintable(box.Text));
        QVERIFY(window->isVisible());

        // Every later write fails the same way; the author is told once.
        window->MainMenu()->findChild<QAction*>("N9")->trigger();
        // Closing stores the window's geometry, so after the menu item this is one more write that
        // fails, and the count of boxes must still be 1.
        QVERIFY(window->close());
        QCOMPARE(f.dialogs.Messages.size(), 1);
    }

    void settingsThatCanBeWrittenShowNoBox()
    {
        MainWindowFixture f;
        f.WriteSettings("");
        // With the key missing the version check is on. Options() points it at port 9 of this
        // machine, so the start does not reach the outside network.
        auto window = f.Start();
        window->MainMenu()->findChild<QAction*>("N9")->trigger();
        QVERIFY(window->close());
        QVERIFY(f.dialogs.Messages.isEmpty());
        QSettings stored(f.Path("config/Tarnel/Folivo.conf"), QSettings::IniFormat);
        // The start writes 1 for the missing key and the menu item turns it to 0; finding 0 shows
        // that the later write reached the file as well.
        QCOMPARE(stored.value("Settings/CheckNewVersion").toString(), QString("0"));
        QVERIFY(!stored.value("Settings/WindowGeometry").toByteArray().isEmpty());
    }

    void authoringModeWritesEveryWindowsTexts()
    {
        MainWindowFixture f;
        TFrmMain::Options options = f.Options();
        options.authoringMode = true;
        auto window = f.Start(options);
        QToolBar* bar = window->ToolBar();
        // A point near the right end of the bar, past the last button. The check that follows
        // makes sure no widget lies there, so a click at it belongs to the bar itself.
        const QPoint empty(bar->width() - 10, bar->height() / 2);
        QVERIFY(!bar->childAt(empty));
        // A click on a button is the button's, not the authoring command.
        f.dialogs.FileNames.push_back("");
        QTest::mouseClick(bar->findChild<QToolButton*>("btnNew"), Qt::LeftButton);
        QVERIFY(f.dialogs.Messages.isEmpty());

        QTest::mouseClick(bar, Qt::LeftButton, {}, empty);
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QCOMPARE(f.dialogs.Messages[0].Text, QString("搞定"));
        QFile language(f.ProgramDir() + "languages/English.ini");
        QVERIFY(language.open(QIODevice::ReadOnly));
        const QByteArray text = language.readAll();
        // One line per text, with the English words on both sides of the sign. The line end is
        // part of the search, so a longer text that merely begins the same does not pass. The
        // samples come from the menu, the toolbar, the pages and the dialogs.
        for (const char* line :
             {"&File=&File\r\n", "Save &As...=Save &As...\r\n", "Compile=Compile\r\n",
              "Basic Settings=Basic Settings\r\n", "Task List=Task List\r\n",
              "Use your own icon for eBook=Use your own icon for eBook\r\n", "Product Name=Product Name\r\n",
              "Notice=Notice\r\n", "Compile Anyway=Compile Anyway\r\n"})
            QVERIFY2(text.contains(line), line);
        // The About box made for it stays open.
        bool aboutOpen = false;
        // The test has no pointer to this box, so it is looked for by name among all top-level
        // widgets of the program.
        for (QWidget* top : QApplication::topLevelWidgets())
            aboutOpen = aboutOpen || (top->objectName() == "AboutBox" && top->isVisible());
        QVERIFY(aboutOpen);

        // Without the switch the empty area does nothing.
        auto normal = f.Start();
        // The point measured on the first window is used again, and the message count stays at the
        // 1 left by the authoring click.
        QTest::mouseClick(normal->ToolBar(), Qt::LeftButton, {}, empty);
        QCOMPARE(f.dialogs.Messages.size(), 1);
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
