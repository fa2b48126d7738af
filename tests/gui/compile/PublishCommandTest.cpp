// File > Publish As through the real main window: the sample book as an EPUB
// and as a web help, Cancel, a folder that is not empty refused and then
// replaced, and the check's errors weighed before publishing anyway.
#include "../shell/MainWindowFixture.h"

#include "compile/PublishCommand.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <QLabel>

#include <filesystem>
#include <functional>

using namespace folivo::gui;
using namespace folivo::gui::test;
namespace fs = std::filesystem;

namespace {

// Looks among top-level widgets only and passes over hidden ones, so null means not on screen even
// if the object still exists.
QWidget* Visible(const char* name)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return w;
    return nullptr;
}

// Also keeps where the save and folder dialogs were told to start.
class StartDialogs : public ScriptedDialogs {
public:
    // Both kinds of dialog add to this one list, in the order they were opened.
    QStringList StartPaths;
    QString SaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                         const QString& suffix) override
    {
        StartPaths << dir;
        return ScriptedDialogs::SaveFileName(parent, caption, dir, filter, suffix);
    }
    QString ExistingDirectory(QWidget* parent, const QString& caption, const QString& dir) override
    {
        StartPaths << dir;
        return ScriptedDialogs::ExistingDirectory(parent, caption, dir);
    }
};

// Runs `act` once on a window named `name` when it is up (and, for the
// progress window, once its bar has moved).
struct WhenUp {
    // Being a member, the timer stops when the WhenUp goes out of scope, so an action that
    // captured local variables by reference is not called after that, provided those variables
    // were declared before it.
    QTimer timer;
    bool Done = false;
    // The name is kept as a bare pointer, so the string must outlive the object; the literals used
    // by the tests do.
    WhenUp(const char* name, std::function<void(QWidget*)> act)
    {
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this, name, act = std::move(act)] {
            QWidget* w = Visible(name);
            if (Done || !w)
                return;
            // A window without a proBar is acted on as soon as it is visible. One that has it must
            // first show a value other than 0, so a click reaches work that is under way.
            if (auto* bar = w->findChild<QProgressBar*>("proBar"); bar && bar->value() == 0)
                return;
            // Set before the action runs, because a click can process events and let the timer
            // tick again inside it.
            Done = true;
            act(w);
        });
        timer.start();
    }
};

struct Fixture : MainWindowFixture {
    StartDialogs start; // takes the seam over from the fixture's own
    // Declared after the dialogs and so destroyed before them: they are still there while the
    // window closes.
    std::unique_ptr<TFrmMain> window;

    // A window on the sample book, or on `folder` when given.
    explicit Fixture(const std::string& folder = {})
    {
        std::string source = folder;
        if (source.empty()) {
            source = dir / "sample";
            fs::copy(FOLIVO_SOURCE_DIR "/samples/book", source, fs::copy_options::recursive);
        }
        window = Start();
        // Queued first, as NewCommand opens a dialog that takes this name as its answer.
        start.FileNames.push_back(Q(source));
        window->NewCommand();
        // A QVERIFY here would only leave the constructor, and the test would carry on with a book
        // that was not scanned; qFatal ends the run.
        if (!WaitForFolder(*window, source))
            qFatal("the folder was never scanned");
        // Forgets the dialog that opened the book, so that index 0 in the tests is the first one
        // opened by publishing.
        start.FileDialogs.clear();
        start.StartPaths.clear();
    }
    // Triggering calls the connected code directly. Answers, file names and any WhenUp must
    // therefore be in place before this call, and the tests check the outcome right after it.
    void Publish(const char* item) { window->MainMenu()->findChild<QAction*>(item)->trigger(); }
    // Polls Busy while events keep running, for up to 60 seconds, and gives false if the worker
    // has not ended by then.
    bool WaitIdle()
    {
        auto* command = window->findChild<PublishCommand*>();
        return QTest::qWaitFor([&] { return !command->Busy(); }, 60000);
    }
};

// An EPUB must begin with an uncompressed mimetype entry. A ZIP local header takes 30 bytes, then
// come the name (8 bytes) and the content (20 bytes), which makes the 28 bytes read from offset
// 30. An extra field between them would fail the check.
bool StartsWithZipAndMimetype(const QString& path)
{
    const QByteArray bytes = ReadAll(path);
    return bytes.startsWith("PK\x03\x04") && bytes.mid(30, 28) == "mimetypeapplication/epub+zip";
}

} // namespace

class PublishCommandTest : public QObject {
    Q_OBJECT

private slots:
    void epubOfTheSampleBookBesideTheBook()
    {
        Fixture f;
        const QString epub = f.Path("out/Sample.epub");
        fs::create_directories(f.dir / "out");
        f.start.FileNames.push_back(epub);
        // Open is the code behind the Show in Folder button, which is why the URL expected at the
        // end is the out folder and not the EPUB.
        f.start.Answers.push_back(QMessageBox::Open);
        f.Publish("PublishEpub1");

        QCOMPARE(f.start.FileDialogs, QStringList {"Publish as EPUB"});
        // The dialog starts beside the book program, under its name.
        const QFileInfo book(QString::fromStdString(f.window->Project().Records.Source.OutputFile()));
        // value(0) gives an empty string when no dialog was opened, so the comparisons fail in the
        // normal way instead of reading past the list.
        const QFileInfo proposed(f.start.StartPaths.value(0));
        QCOMPARE(proposed.absolutePath(), book.absolutePath());
        // completeBaseName takes off only the last suffix: a book named My.Book.exe would be
        // proposed as My.Book.epub.
        QCOMPARE(proposed.fileName(), book.completeBaseName() + ".epub");

        QVERIFY(StartsWithZipAndMimetype(epub));
        QCOMPARE(f.start.Questions.size(), 1);
        const QString size =
            QLocale(QLocale::English).formattedDataSize(QFileInfo(epub).size(), 1, QLocale::DataSizeTraditionalFormat);
        QCOMPARE(f.start.Questions[0].Text,
                 QStringLiteral("The EPUB %1 (%2) is published. Would you like to open it now?")
                     .arg(QDir::toNativeSeparators(epub), size));
        QVERIFY(f.start.QuestionLabels[0].contains({QMessageBox::Open, "Show in &Folder"}));
        QCOMPARE(f.start.OpenedUrls, QList<QUrl> {QUrl::fromLocalFile(f.Path("out"))});
    }

    void webHelpOfTheSampleBookOpened()
    {
        Fixture f;
        fs::create_directories(f.dir / "site");
        f.start.FileNames.push_back(f.Path("site"));
        f.start.Answers.push_back(QMessageBox::Yes);
        f.Publish("PublishWebHelp1");

        QCOMPARE(f.start.FileDialogs, QStringList {"Publish as Web Help"});
        // The book has its own index.html: the frame page is help.html beside it.
        QVERIFY(fs::is_regular_file(f.dir / "site/index.html"));
        QVERIFY(fs::is_regular_file(f.dir / "site/help.html"));
        QVERIFY(fs::is_directory(f.dir / "site/_folivo"));
        QCOMPARE(f.start.Questions.size(), 1); // an empty folder is taken without asking
        // Compared only up to the bracket before the size. The path must be that of the frame
        // page, not of the folder.
        QVERIFY2(f.start.Questions[0].Text.startsWith(
                     QStringLiteral("The web help %1 (").arg(QDir::toNativeSeparators(f.Path("site/help.html")))),
                 qPrintable(f.start.Questions[0].Text));
        QCOMPARE(f.start.OpenedUrls, QList<QUrl> {QUrl::fromLocalFile(f.Path("site/help.html"))});
    }

    void aFolderThatIsNotEmptyIsReplacedOnlyWhenTheAuthorSaysSo()
    {
        Fixture f;
        // Writing this file also makes the site folder, which is then not empty.
        const std::string old = f.dir.Write("site/old notes.txt", "keep me unless told");
        const QString replace =
            QStringLiteral("The folder %1 is not empty. Replace everything in it with the web help?")
                .arg(QDir::toNativeSeparators(f.Path("site")));

        f.start.FileNames.push_back(f.Path("site"));
        // In the first round the only question is about replacing. Refusing it must leave the old
        // file alone and write no page.
        f.start.Answers.push_back(QMessageBox::No);
        f.Publish("PublishWebHelp1");
        QCOMPARE(f.start.Questions.size(), 1);
        QCOMPARE(f.start.Questions[0].Text, replace);
        QVERIFY(fs::exists(old));
        QVERIFY(!fs::exists(f.dir / "site/index.html"));

        // The file name of the first round is used up, so each round queues its own. Yes now
        // allows the replacement and No declines to open the result.
        f.start.FileNames.push_back(f.Path("site"));
        f.start.Answers.push_back(QMessageBox::Yes);
        f.start.Answers.push_back(QMessageBox::No);
        f.Publish("PublishWebHelp1");
        // The count runs over both rounds: one question from the first and two from the second.
        // Index 1 is therefore the second question about replacing, and index 2 the one about
        // opening.
        QCOMPARE(f.start.Questions.size(), 3);
        QCOMPARE(f.start.Questions[1].Text, replace);
        QVERIFY(!fs::exists(old));
        QVERIFY(fs::is_regular_file(f.dir / "site/index.html"));
    }

    void cancelLeavesNothingBehind_data()
    {
        // Each row holds the object name of a menu action, which Publish looks up and triggers.
        QTest::addColumn<QString>("item");
        QTest::newRow("EPUB") << "PublishEpub1";
        QTest::newRow("web help") << "PublishWebHelp1";
    }
    void cancelLeavesNothingBehind()
    {
        QFETCH(QString, item);
        // Declared before the fixture so that the pages outlive the window that reads them.
        folivo::test::TempDir big;
        // Enough pages that the worker is still busy when Cancel is clicked.
        const std::string page =
            "<html><head><title>P</title></head><body>" + std::string(20000, 'x') + "</body></html>";
        // Makes 1500 pages of a little over 20000 bytes, about 30 MB together.
        for (int i = 0; i < 1500; ++i)
            big.Write("book/p" + std::to_string(i) + ".html", page);
        Fixture f(big / "book");
        fs::create_directories(f.dir / "out");
        const QString output = item == "PublishEpub1" ? f.Path("out/big.epub") : f.Path("out/site");
        f.start.FileNames.push_back(output);
        // The web help goes into a folder that already exists. It is left empty because a filled
        // one would bring up the question about replacing, and the test expects no question.
        if (item != "PublishEpub1")
            fs::create_directories(output.toStdString());

        WhenUp cancel("TfrmBar",
                      [](QWidget* bar) { QTest::mouseClick(bar->findChild<QPushButton*>("Button1"), Qt::LeftButton); });
        // The temporary byte array lives until the end of the full statement, so the pointer stays
        // valid for the whole call.
        f.Publish(item.toLatin1().constData());
        // Fails if publishing ended before the click could be made; the checks below would then
        // say nothing about cancelling.
        QVERIFY(cancel.Done);
        QVERIFY(f.start.Questions.isEmpty());
        QVERIFY(f.start.Messages.isEmpty());
        // The window closes before the worker is known to have stopped, so the disk is looked at
        // only once the command is idle.
        QVERIFY(f.WaitIdle());
        // Nothing written, no temporary file left beside the output.
        if (item == "PublishEpub1")
            QVERIFY(fs::is_empty(f.dir / "out"));
        else
            QCOMPARE(std::distance(fs::directory_iterator(f.dir / "out"), fs::directory_iterator()), 1);
        // The out folder holds the site folder made above and nothing more, and that folder must
        // still be empty.
        if (item != "PublishEpub1")
            QVERIFY(fs::is_empty(output.toStdString()));
    }

    void checkErrorsThenPublishAnyway_data()
    {
        QTest::addColumn<bool>("anyway");
        QTest::newRow("Publish Anyway") << true;
        QTest::newRow("Cancel") << false;
    }
    void checkErrorsThenPublishAnyway()
    {
        QFETCH(bool, anyway);
        folivo::test::TempDir broken;
        // The one link leads to a page that does not exist, which gives the check something to
        // report.
        broken.Write("book/index.html", "<html><head><title>Home</title></head><body>"
                                        "<a href=\"gone.html\">a page that is not there</a></body></html>");
        Fixture f(broken / "book");
        const QString epub = f.Path("broken.epub");
        f.start.FileNames.push_back(epub);
        // Only this row gets as far as the question about opening the EPUB, so only it needs an
        // answer.
        if (anyway)
            f.start.Answers.push_back(QMessageBox::No);

        QString button;
        int findings = 0;
        // Declared after the variables it fills, so its timer is gone before they are. Text and
        // count are read before the click, which may close the panel.
        WhenUp panel("TfrmCheck", [&](QWidget* w) {
            button = w->findChild<QPushButton*>("btnCompileAnyway")->text();
            findings = w->findChild<QTreeWidget*>("tvlFindings")->topLevelItemCount();
            QTest::mouseClick(w->findChild<QPushButton*>(anyway ? "btnCompileAnyway" : "btnCancel"), Qt::LeftButton);
        });
        f.Publish("PublishEpub1");
        QVERIFY(panel.Done);
        // The object name says compile in either case, so the label is what shows that the panel
        // was opened for publishing.
        QCOMPARE(button, "Publish &Anyway");
        QVERIFY(findings > 0);
        // One comparison serves both rows: the file must exist after Publish Anyway and must not
        // after Cancel.
        QCOMPARE(fs::exists(epub.toStdString()), anyway);
        if (!anyway) {
            QVERIFY(f.start.Questions.isEmpty());
            return;
        }
        QVERIFY(StartsWithZipAndMimetype(epub));
        // The core's note on the link it made plain text is shown, not dropped.
        QCOMPARE(f.start.Messages.size(), 1);
        QVERIFY2(f.start.Messages[0].Text.contains("plain text") ||
                     f.start.Messages[0].Text.contains("not in the book"),
                 qPrintable(f.start.Messages[0].Text));
        QCOMPARE(f.start.Questions.size(), 1);
    }

    // For a person to look at: the menu and the progress window in German.
    void germanScreenshots()
    {
        Fixture f;
        // Choosing a language rebuilds its menu: the item is triggered after the walk.
        QAction* german = nullptr;
        for (QAction* item : f.window->MainMenu()->findChild<QMenu*>("languageL1")->actions())
            if (item->data().toString() == "German.ini")
                german = item;
        // Null if the menu has no item with this data; the test then stops here instead of
        // triggering a null action.
        QVERIFY(german);
        german->trigger();
        auto* file = f.window->MainMenu()->findChild<QMenu*>("File1");
        auto* publishAs = f.window->MainMenu()->findChild<QMenu*>("PublishAs1");
        QCOMPARE(publishAs->title(), "&Veröffentlichen als");
        QCOMPARE(publishAs->actions().value(1)->text(), "&Webhilfe …");
        // popup returns at once, where exec would wait for the menu to close and the pictures
        // could not be taken.
        file->popup(f.window->mapToGlobal(QPoint(0, 20)));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        // Places the submenu at the top right corner of its own item, where it would open for a
        // user.
        publishAs->popup(file->mapToGlobal(file->actionGeometry(publishAs->menuAction()).topRight()));
        QVERIFY(QTest::qWaitForWindowExposed(publishAs));
        QTest::qWait(100);
        SaveScreenshot(file, "publish-menu-de");
        SaveScreenshot(publishAs, "publish-submenu-de");
        // The submenu is closed before the menu it hangs from, and both before publishing starts.
        publishAs->close();
        file->close();

        QString intro;
        WhenUp shot("TfrmBar", [&](QWidget* bar) {
            intro = bar->findChild<QLabel*>("lblIntro")->text();
            SaveScreenshot(bar, "publish-progress-de");
        });
        fs::create_directories(f.dir / "site");
        f.start.FileNames.push_back(f.Path("site"));
        f.start.Answers.push_back(QMessageBox::No);
        f.Publish("PublishWebHelp1");
        QCOMPARE(f.start.FileDialogs, QStringList {"Als Webhilfe veröffentlichen"});
        // A quick publish can end before a tick sees the bar move. The text is then empty, so it
        // is compared only if the window was caught.
        if (shot.Done)
            QCOMPARE(intro, "Die Webhilfe wird erstellt …");
        QVERIFY(f.start.Questions.value(0).Text.startsWith("Die Webhilfe "));
    }
};

QTEST_MAIN(PublishCommandTest)
#include "PublishCommandTest.moc"
