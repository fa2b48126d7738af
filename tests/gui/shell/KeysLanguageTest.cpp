// The window by keyboard alone and in the author's language: every page by
// its shortcut, the language chosen from the menu and spoken at once (the
// toolkit's own dialogs too), and the defaults a new project starts with.
#include "MainWindowFixture.h"

#include "pages/AboutPage.h"
#include "project/AppInfo.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

using namespace folivo::gui;
using namespace folivo::gui::test;

namespace {

QAction* LanguageItem(TFrmMain& window, const QString& shownName)
{
    for (QAction* item : window.MainMenu()->findChild<QMenu*>("languageL1")->actions())
        if (item->text().section(QLatin1Char(' '), 1) == shownName)
            return item;
    return nullptr;
}

QString NavText(TFrmMain& window) { return window.NavBar()->findChild<QLabel*>("lblBasic")->text(); }

// The Tab order of the visible page, from its first control round to it again.
QStringList TabOrder(TFrmMain& window)
{
    QStringList names;
    QWidget* page = window.PageControl()->currentWidget();
    QWidget* first = QApplication::focusWidget();
    if (!first || !page->isAncestorOf(first))
        return {QStringLiteral("(focus not on the page)")};
    QWidget* w = first;
    int presses = 0;
    do {
        // Tab steps through a date's parts within its box.
        if (names.isEmpty() || names.last() != w->objectName())
            names << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
    } while (w && w != first && page->isAncestorOf(w) && ++presses < 60);
    return names;
}

} // namespace

class KeysLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Ctrl+1 to Ctrl+4 go down the navigation bar; the page's first control
    // takes the keyboard, and Tab walks the page top to bottom.
    void everyPageByKeyboardAlone()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        const struct {
            Qt::Key key;
            int page;
            const char* label;
            QStringList order;
        } steps[] = {
            {Qt::Key_2,
             TfrmShell::tbAbout,
             "lblAbout",
             {"edtAuthor", "edtHomePage", "edteMail", "edtCopyRight", "calBuildTime", "edteBookId", "btnNewId",
              "edtMisc", "btnUseAsDefaults"}},
            {Qt::Key_3, TfrmShell::tbMenu, "lblMenu", {"chkPrint", "chkCopy", "chkViewSource"}},
            {Qt::Key_4,
             TfrmShell::tbViewer,
             "lblViewer",
             {"chkTitle", "chkIcon", "chkSplash", "chkNetwork", "rdoDefaultSize", "rdoDefaultPos"}},
            {Qt::Key_1,
             TfrmShell::tbBasic,
             "lblBasic",
             // The contents editor stays in sight, greyed, while the table is
             // off; Tab passes it by.
             {"edtSource", "btnRefresh", "btnRefreshMore", "btnBrowse", "edtOutPut", "btnOutPut", "cboCompress",
              "btnCompile", "edtFilter", "tvlSource", "chkEnableToc"}},
        };
        for (const auto& step : steps) {
            QTest::keyClick(window.get(), step.key, Qt::ControlModifier);
            QCOMPARE(f.Page(*window), step.page);
            QCOMPARE(window->NavBar()->Ball()->geometry().center().y(),
                     window->NavBar()->findChild<QLabel*>(step.label)->geometry().center().y());
            const QStringList order = TabOrder(*window);
            QCOMPARE(order, step.order);
        }
    }

    // The choice is the user's own: written to their folder, the program
    // folder left alone, and every window speaks it at once, the toolkit's
    // own buttons too. A second switch starts from the first, not from English.
    void aLanguageChosenInTheMenuIsSpokenAtOnce()
    {
        MainWindowFixture f;
        const QByteArray list = ReadAll(f.ProgramDir() + "languages/language.ini");
        auto window = f.Start();
        QCOMPARE(NavText(*window), QString("Basic Settings"));
        LanguageItem(*window, "Deutsch")->trigger();
        QCOMPARE(NavText(*window), QString("Allgemein"));
        QCOMPARE(window->MainMenu()->actions()[0]->text(), QString("&Datei"));
        QVERIFY(LanguageItem(*window, "Deutsch")->isChecked());
        QVERIFY(window->Lang().CurrentLanguagePath().ends_with("German.ini")); // what a book built now carries
        QCOMPARE(ReadAll(f.ProgramDir() + "languages/language.ini"), list);
        QVERIFY(ReadAll(f.Path("config/folivo/language.ini")).contains("Current=German.ini"));

        QMessageBox box(QMessageBox::Question, "Folivo", "?", QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QString("&Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QString("&Nein"));
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.show();
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QString("&Öffnen"));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString("Abbrechen"));
        dialog.close();

        LanguageItem(*window, "简体中文")->trigger();
        QCOMPARE(NavText(*window), QString("基本设置"));
        QCOMPARE(QMessageBox(QMessageBox::Question, "", "", QMessageBox::Yes).button(QMessageBox::Yes)->text(),
                 QString("是(&Y)"));
        window.reset();
        auto again = f.Start();
        QCOMPARE(NavText(*again), QString("基本设置")); // kept for the next start
        LanguageItem(*again, "English")->trigger();
        QCOMPARE(NavText(*again), QString("Basic Settings"));
        QCOMPARE(QMessageBox(QMessageBox::Question, "", "", QMessageBox::Yes).button(QMessageBox::Yes)->text(),
                 QString("&Yes"));
    }

    // A folder whose first page in listing order is about.html opens on its
    // own index.html.
    void aNewProjectStartsOnTheFoldersIndexPage()
    {
        MainWindowFixture f;
        f.dir.Write("docs/about.html", "<title>About</title>");
        f.dir.Write("docs/index.html", "<title>Index</title>");
        auto window = f.Start();
        f.dialogs.FileNames.push_back(f.Path("docs"));
        window->NewCommand();
        QVERIFY(f.WaitForFolder(*window, f.dir / "docs"));
        QCOMPARE(window->Project().Files.GetStartPage(window->Project().Records.Source.SourceDir()),
                 std::string("index.html"));
    }

    // The vendor's details until the author keeps their own; then every new
    // project has the author's.
    void useAsMyDefaultsFillsEveryNewProject()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QCOMPARE(window->Project().Records.About.Author(), std::string(folivo::AppInfo.Company));
        QVERIFY(f.NewWithFolder(*window));
        auto* author = window->Pages().about->findChild<QLineEdit*>("edtAuthor");
        author->selectAll();
        QTest::keyClicks(author, "Ada Author");
        QTest::mouseClick(window->Pages().about->findChild<QPushButton*>("btnUseAsDefaults"), Qt::LeftButton);
        QVERIFY(f.dialogs.Messages.isEmpty());
        QVERIFY(window->statusBar()->currentMessage().contains(f.Path("config/folivo/defaults.json")));
        f.dialogs.Answers.push_back(QMessageBox::No); // the save question
        f.dialogs.FileNames.push_back(f.bookFolder);
        window->NewCommand();
        QCOMPARE(author->text(), QString("Ada Author"));
        QCOMPARE(window->Pages().about->findChild<QLineEdit*>("edtHomePage")->text(),
                 QString::fromUtf8(folivo::AppInfo.WebsiteHost.data(), folivo::AppInfo.WebsiteHost.size()));
    }

    // A damaged defaults file gives the vendor's details, and the window says
    // why, at the start and at every New.
    void damagedAboutDefaultsAreSaid()
    {
        MainWindowFixture f;
        f.dir.Write("config/folivo/defaults.json", "{\"about\": [");
        auto window = f.Start();
        QCOMPARE(window->Project().Records.About.Author(), std::string(folivo::AppInfo.Company));
        const QString said = window->statusBar()->currentMessage();
        QVERIFY2(said.startsWith("Your About defaults could not be read") &&
                     said.contains(f.Path("config/folivo/defaults.json")),
                 qPrintable(said));
        window->statusBar()->clearMessage();
        QVERIFY(f.NewWithFolder(*window));
        QCOMPARE(window->Project().Records.About.Author(), std::string(folivo::AppInfo.Company));
        QVERIFY(f.dialogs.Messages.isEmpty());
        QVERIFY2(window->statusBar()->currentMessage().startsWith("Your About defaults could not be read"),
                 qPrintable(window->statusBar()->currentMessage()));
    }

    // Compile and Check Book with no book say why they do nothing; the
    // caption names the project and marks unsaved changes.
    void theWindowSaysWhatItHolds()
    {
        MainWindowFixture f;
        auto window = f.Start();
        window->CompileCommandRun();
        window->CheckBookCommand();
        QCOMPARE(f.dialogs.Messages.size(), 2);
        QVERIFY(f.dialogs.Messages[0].Text.contains("no book to compile"));
        QVERIFY(f.dialogs.Messages[1].Text.contains("no book to check"));

        QVERIFY(!window->isWindowModified());
        QVERIFY(f.NewWithFolder(*window));
        QVERIFY(QTest::qWaitFor([&] { return window->isWindowModified(); }, 3000));
        f.dialogs.FileNames.push_back(f.Path("mine.ebp"));
        window->SaveCommand();
        QCOMPARE(f.Caption(*window), QString("Folivo - mine.ebp"));
        QVERIFY(!window->isWindowModified());
        auto* author = window->Pages().about->findChild<QLineEdit*>("edtAuthor");
        QTest::keyClicks(author, "x");
        QVERIFY(QTest::qWaitFor([&] { return window->isWindowModified(); }, 3000));
        QTest::keyClick(author, Qt::Key_Backspace);
        QVERIFY(QTest::qWaitFor([&] { return !window->isWindowModified(); }, 3000));
    }
};

QTEST_MAIN(KeysLanguageTest)
#include "KeysLanguageTest.moc"
