// The main window's project commands driven as a user drives them: New,
// Open, Save, Save As, the save question with each answer, closing, the
// caption, bad files, a project on the command line, drops and the recent list.
#include "MainWindowFixture.h"

#include "book/CompileProject.h"
#include "pages/AboutPage.h"

#include <QAction>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>

using namespace folivo::gui;
using namespace folivo::gui::test;

namespace {

void Edit(TFrmMain& window, const QString& author)
{
    auto* edit = window.Pages().about->findChild<QLineEdit*>("edtAuthor");
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, author);
    QCOMPARE(window.Project().Records.About.Author(), author.toStdString());
}

bool TryClose(TFrmMain& window)
{
    QCloseEvent event;
    QApplication::sendEvent(&window, &event);
    return event.isAccepted();
}

void Drop(TFrmMain& window, const QString& path)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
}

} // namespace

class ProjectCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void startShowsANewUnnamedProject()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QCOMPARE(f.Caption(*window), QString("Folivo"));
        QCOMPARE(f.Page(*window), int(TfrmShell::tbBasic));
        QVERIFY(window->Session().FileName().empty());
        QVERIFY(window->Project().Records.Source.SourceDir().empty());
        QCOMPARE(window->Project().Records.Viewer.Width(), 800);
        QVERIFY(f.dialogs.Questions.isEmpty());
        QVERIFY(f.dialogs.Messages.isEmpty());
        SaveScreenshot(window.get(), "main-window");
        // Closing a project without a folder asks nothing.
        QVERIFY(TryClose(*window));
    }

    void newWithAndWithoutAFolder()
    {
        MainWindowFixture f;
        auto window = f.Start();
        f.dialogs.FileNames.push_back(""); // the folder dialog cancelled
        window->NewCommand();
        QCOMPARE(f.dialogs.FileDialogs.size(), 1);
        QCOMPARE(f.Caption(*window), QString("Folivo - Untitled"));
        QVERIFY(window->Project().Records.Source.SourceDir().empty());

        QVERIFY(f.NewWithFolder(*window)); // an unnamed project without a folder: no question
        QVERIFY(f.dialogs.Questions.isEmpty());
        QCOMPARE(f.dialogs.FileDialogs.size(), 2);
        QVERIFY(!window->Project().Records.Source.OutputFile().empty()); // the folder's default book
        SaveScreenshot(window.get(), "main-window-with-folder");
    }

    void saveQuestionAnswers()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        const std::string folder = window->Project().Records.Source.SourceDir();

        // Cancel: nothing happens.
        f.dialogs.Answers.push_back(QMessageBox::Cancel);
        window->NewCommand();
        QCOMPARE(f.dialogs.Questions.size(), 1);
        QCOMPARE(f.dialogs.Questions[0].Title, QString("Notice"));
        QCOMPARE(f.dialogs.Questions[0].Text, QString("The project has changed. Do you want to save the changes?"));
        QCOMPARE(f.dialogs.Questions[0].Icon, QMessageBox::Warning);
        QCOMPARE(window->Project().Records.Source.SourceDir(), folder);

        // Yes, then Cancel in the save dialog: the New is called off too.
        f.dialogs.Answers.push_back(QMessageBox::Yes);
        f.dialogs.FileNames.push_back("");
        window->NewCommand();
        QCOMPARE(window->Project().Records.Source.SourceDir(), folder);
        QVERIFY(window->Session().FileName().empty());

        // Yes with a name: saved, then the new project.
        const QString saved = f.Path("saved.ebp");
        f.dialogs.Answers.push_back(QMessageBox::Yes);
        f.dialogs.FileNames.push_back(saved);
        f.dialogs.FileNames.push_back(""); // the new project's folder dialog
        window->NewCommand();
        QVERIFY(QFileInfo(saved).isFile());
        QVERIFY(window->Project().Records.Source.SourceDir().empty());
        QCOMPARE(f.Caption(*window), QString("Folivo - Untitled"));

        // No: the work is dropped.
        QVERIFY(f.NewWithFolder(*window));
        f.dialogs.Answers.push_back(QMessageBox::No);
        f.dialogs.FileNames.push_back("");
        window->NewCommand();
        QVERIFY(window->Project().Records.Source.SourceDir().empty());
        QVERIFY(f.dialogs.Messages.isEmpty());
    }

    void saveAsReopenEditAndClose()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        const QString path = f.Path("My Book.ebp");
        f.dialogs.FileNames.push_back(path);
        window->SaveAsCommand();
        QCOMPARE(f.Caption(*window), QString("Folivo - My Book.ebp"));
        const QByteArray bytes = ReadAll(path);
        QVERIFY(!bytes.isEmpty());

        // Open it again: freshly written bytes equal the file, so no question.
        f.dialogs.FileNames.push_back(path);
        window->OpenCommand();
        QVERIFY(f.dialogs.Questions.isEmpty());
        QVERIFY(f.dialogs.Messages.isEmpty());
        QCOMPARE(window->Session().FileName(), path.toStdString());
        QCOMPARE(f.Caption(*window), QString("Folivo - My Book.ebp"));

        // An edit makes closing ask; Cancel keeps the window.
        Edit(*window, "Ada");
        f.dialogs.Answers.push_back(QMessageBox::Cancel);
        QVERIFY(!TryClose(*window));
        QCOMPARE(f.dialogs.Questions.size(), 1);
        // Save writes it under its name without a dialog; then closing asks nothing.
        window->SaveCommand();
        QVERIFY(ReadAll(path) != bytes);
        QVERIFY(TryClose(*window));
        QCOMPARE(f.dialogs.Questions.size(), 1);
    }

    void deletedProjectFileAsksBeforeClosing()
    {
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        const QString path = f.Path("gone.ebp");
        f.dialogs.FileNames.push_back(path);
        window->SaveCommand(); // unnamed: asks for a name
        QCOMPARE(f.Caption(*window), QString("Folivo - gone.ebp"));
        // Deleted (or moved) while open, even unedited: nothing on disk holds
        // the work, so closing asks.
        QVERIFY(QFile::remove(path));
        f.dialogs.Answers.push_back(QMessageBox::Cancel);
        QVERIFY(!TryClose(*window));
        QCOMPARE(f.dialogs.Questions.size(), 1);
        // Yes writes it back under its name.
        f.dialogs.Answers.push_back(QMessageBox::Yes);
        QVERIFY(TryClose(*window));
        QVERIFY(QFileInfo(path).isFile());
    }

    void captionRules()
    {
        MainWindowFixture f;
        auto window = f.Start();
        // Save cancelled leaves the start caption; Save As cancelled refreshes it.
        f.dialogs.FileNames.push_back("");
        window->SaveCommand();
        QCOMPARE(f.Caption(*window), QString("Folivo"));
        f.dialogs.FileNames.push_back("");
        window->SaveAsCommand();
        QCOMPARE(f.Caption(*window), QString("Folivo - Untitled"));
        // A project called default.ebp, in any letter case, leaves the caption.
        f.dialogs.FileNames.push_back(f.Path("DeFault.EBP"));
        window->SaveAsCommand();
        QVERIFY(QFileInfo(f.Path("DeFault.EBP")).isFile());
        QCOMPARE(f.Caption(*window), QString("Folivo - Untitled"));
        f.dialogs.FileNames.push_back(f.Path("Other.Ebp"));
        window->SaveAsCommand();
        QCOMPARE(f.Caption(*window), QString("Folivo - Other.Ebp"));
    }

    void badFilesGiveOneMessageAndKeepTheOpenProject_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("said");
        QTest::newRow("empty") << QByteArray() << "not a Folivo project";
        QTest::newRow("text") << QByteArray("just some words, no project at all\n") << "not a Folivo project";
        QTest::newRow("foreign binary") << QByteArray(4096, '\x7f') << "not a Folivo project";
        QTest::newRow("xml but no project") << QByteArray("<?xml version=\"1.0\"?><other/>") << "";
        QTest::newRow("cut short") << QByteArray("cut") << "damaged";
    }
    void badFilesGiveOneMessageAndKeepTheOpenProject()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, said);
        MainWindowFixture f;
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        const QString mine = f.Path("mine.ebp");
        f.dialogs.FileNames.push_back(mine);
        window->SaveCommand();
        const QByteArray saved = ReadAll(mine);
        Edit(*window, "Unsaved edit");
        if (content == "cut") // a real project, cut in half
            content = saved.left(saved.size() / 2);

        const QString bad = QString::fromStdString(f.dir.Write("bad file.ebp", content.toStdString()));
        f.dialogs.Answers.push_back(QMessageBox::No); // the save question before opening
        f.dialogs.FileNames.push_back(bad);
        window->OpenCommand();
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QCOMPARE(f.dialogs.Messages[0].Icon, QMessageBox::Critical);
        const QString text = f.dialogs.Messages[0].Text;
        QVERIFY2(text.contains(bad) && text.contains(said), qPrintable(text));
        // The project that was open stays: its name, its contents, its unsaved edit.
        QCOMPARE(window->Session().FileName(), mine.toStdString());
        QCOMPARE(f.Caption(*window), QString("Folivo - mine.ebp"));
        QCOMPARE(window->Project().Records.About.Author(), std::string("Unsaved edit"));
        QVERIFY(window->Session().HasChanged());
        QCOMPARE(ReadAll(bad), content);
        QCOMPARE(ReadAll(mine), saved);
        QCOMPARE(QDir(f.Path("")).entryList(QDir::Files), (QStringList {"bad file.ebp", "mine.ebp"}));
    }

    void bookOpenedAsAProjectIsNeverWrittenOver()
    {
        MainWindowFixture f;
        const QString project = f.Path("p.ebp");
        {
            auto window = f.Start();
            QVERIFY(f.NewWithFolder(*window));
            f.dialogs.FileNames.push_back(project);
            window->SaveCommand();
        }
        // A book compiled with an empty language file: that must not make
        // it a project.
        const std::string bookFile = f.dir / "eBook";
        {
            folivo::ProjectFile built("eBook");
            built.Open(project.toStdString());
            folivo::CompileInputs in = folivo::GatherCompileInputs(built.Collect(), built.Files);
            in.Source.SetOutputFile(bookFile);
            in.StubPath = f.dir.Write("stub", "\x7f"
                                              "ELF a reader program");
            in.LanguagePath = f.dir.Write("empty.ini", "");
            QCOMPARE(int(folivo::CompileProject(in, {}).Result), int(folivo::CompileResult::Done));
        }
        const QString bookPath = QString::fromStdString(bookFile);
        const QByteArray book = ReadAll(bookPath);
        auto window = f.Start();
        f.dialogs.FileNames.push_back(bookPath);
        window->OpenCommand();
        QVERIFY2(f.dialogs.Messages.isEmpty(), qPrintable(f.dialogs.Messages.value(0).Text));
        QVERIFY(window->Session().FileName().empty()); // unnamed: Save asks where
        // Save, then the book's own name chosen in the dialog: refused by name.
        f.dialogs.FileNames.push_back(bookPath);
        window->SaveCommand();
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QVERIFY(f.dialogs.Messages[0].Text.contains(bookPath));
        QCOMPARE(ReadAll(bookPath), book);
        QVERIFY(window->Session().FileName().empty());
    }

    void projectOnTheCommandLine()
    {
        MainWindowFixture f;
        const QString path = f.Path("start.ebp");
        {
            auto window = f.Start();
            QVERIFY(f.NewWithFolder(*window));
            f.dialogs.FileNames.push_back(path);
            window->SaveCommand();
        }
        TFrmMain::Options options = f.Options();
        options.startProject = path;
        auto window = f.Start(options);
        QCOMPARE(window->Session().FileName(), path.toStdString());
        QCOMPARE(window->Project().Records.Source.SourceDir().rfind(f.bookFolder.toStdString(), 0), 0u);
        // The caption names the project from the start, unchanged as yet.
        QCOMPARE(f.Caption(*window), QString("Folivo - start.ebp"));
        QVERIFY(!window->isWindowModified());

        // A damaged one: its message, and a normal start.
        options.startProject = QString::fromStdString(f.dir.Write("broken.ebp", "garbage"));
        auto second = f.Start(options);
        QCOMPARE(f.dialogs.Messages.size(), 1);
        QVERIFY(f.dialogs.Messages[0].Text.contains(options.startProject));
        QVERIFY(second->Session().FileName().empty());
        QCOMPARE(f.Caption(*second), QString("Folivo"));
    }

    void debugSwitchLogsTheLoad()
    {
        MainWindowFixture f;
        const QString path = f.Path("logged.ebp");
        const QString log = f.ProgramDir() + "log.txt";
        auto window = f.Start();
        QVERIFY(f.NewWithFolder(*window));
        f.dialogs.FileNames.push_back(path);
        window->SaveCommand();
        f.dialogs.FileNames.push_back(path);
        window->OpenCommand();
        QVERIFY(!QFileInfo::exists(log)); // no switch, no file

        folivo::SetCommandLine(std::vector<std::string> {"/DEBUG"});
        f.dialogs.FileNames.push_back(path);
        window->OpenCommand();
        const QString text = QString::fromUtf8(ReadAll(log));
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d \\d{3} ");
        for (const QString& line : lines)
            QVERIFY2(stamp.match(line).hasMatch(), qPrintable(line));
        QVERIFY(lines[0].endsWith(" load Project:" + path));
        QVERIFY(lines[1].endsWith(" Show Toc :False"));
        QVERIFY(lines[2].endsWith(" Enable Toc :False"));
    }

    void dropsAndRecentProjects()
    {
        MainWindowFixture f;
        auto window = f.Start();
        Drop(*window, f.bookFolder); // a folder: a new project from it
        QVERIFY(MainWindowFixture::WaitForFolder(*window, f.bookFolder.toStdString()));
        const QString path = f.Path("dropped.ebp");
        f.dialogs.FileNames.push_back(path);
        window->SaveCommand();

        auto second = f.Start();
        Drop(*second, path); // a project file: opened
        QCOMPARE(second->Session().FileName(), path.toStdString());
        QCOMPARE(f.Caption(*second), QString("Folivo - dropped.ebp"));

        auto* recent = second->MainMenu()->findChild<QMenu*>("RecentProjects1");
        QVERIFY(recent && recent->isEnabled());
        QCOMPARE(recent->actions().size(), 1);
        QCOMPARE(recent->actions()[0]->data().toString(), path);
        // Through the recent list after New; a file that is gone is dropped from it.
        f.dialogs.FileNames.push_back("");
        second->NewCommand();
        recent->actions()[0]->trigger();
        QCOMPARE(second->Session().FileName(), path.toStdString());
        QFile::remove(path);
        auto third = f.Start();
        QVERIFY(!third->MainMenu()->findChild<QMenu*>("RecentProjects1")->isEnabled());
        QVERIFY(f.dialogs.Messages.isEmpty());
    }

    void windowPlaceIsRemembered()
    {
        MainWindowFixture f;
        QRect placed;
        {
            auto window = f.Start();
            // First start: the designed client size, which every page fits.
            QCOMPARE(window->size(), QSize(794, 594));
            window->setGeometry(40, 50, 900, 700);
            placed = window->geometry();
            QVERIFY(TryClose(*window));
        }
        auto window = f.Start();
        QCOMPARE(window->size(), placed.size());
    }
};

QTEST_MAIN(ProjectCommandsTest)
#include "ProjectCommandsTest.moc"
