// The compile command through its progress window: nothing without a
// folder, the sample book built and started, Cancel, and errors shown while
// the progress window is still up, with no book left behind.
#include "compile/CompileCommand.h"
#include "project/BookFile.h"

#include "../pages/PageFixture.h"
#include "ScriptedDialogs.h"
#include "TempDir.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace folivo;
using namespace folivo::gui;
namespace fs = std::filesystem;

namespace {

// Finds the window by object name among the visible top-level widgets and gives null otherwise. A
// window that is hidden but not yet deleted counts as gone, which the checks after a cancel or an
// error rely on.
QWidget* ProgressWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "TfrmBar" && w->isVisible())
            return w;
    }
    return nullptr;
}

// Also notes whether the progress window was up when a box was shown.
class WatchedDialogs : public gui::test::ScriptedDialogs {
public:
    // One entry per box in the order shown, so comparing with a whole list such as {true} checks
    // both how many boxes came and where the window stood at each.
    QList<bool> BarUpAtMessage;
    QList<bool> BarUpAtQuestion;
    void Message(QWidget* parent, const QString& title, const QString& text, QMessageBox::Icon icon) override
    {
        // Noted before the call is passed on, so the entry holds the state at the moment the box
        // was asked for.
        BarUpAtMessage.append(ProgressWindow() != nullptr);
        ScriptedDialogs::Message(parent, title, text, icon);
    }
    QMessageBox::StandardButton Question(QWidget* parent, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons buttons, QMessageBox::Icon icon) override
    {
        BarUpAtQuestion.append(ProgressWindow() != nullptr);
        return ScriptedDialogs::Question(parent, title, text, buttons, icon);
    }
};

// What the progress window looked like when it came up, and later.
struct Watch : QObject {
    QTimer timer;
    bool Seen = false;
    // Stays -1 until the window is shown, so a test cannot mistake a missing window for a bar with
    // maximum 0.
    int Maximum = -1;
    QString FirstText;
    QString Cancel;
    QSize Size;
    bool Frameless = false;
    std::function<void(QWidget*)> OnProgress; // called once the bar has moved

    Watch()
    {
        // The filter sits on the application because the progress window does not exist yet. A
        // Watch must therefore be made before Run; one made later would miss the show event.
        qApp->installEventFilter(this);
        // Ticks arrive only while events are processed, which during a compile means inside Run.
        // That is how a test acts on the window although Run has not returned.
        timer.setInterval(1);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* bar = ProgressWindow();
            // A bar still at 0 is left for a later tick, so the callback meets a worker that has
            // already reported progress.
            if (!bar || !OnProgress || bar->findChild<QProgressBar*>("proBar")->value() == 0)
                return;
            // Taken out and cleared before the call: a click in the callback may process events,
            // and a second tick must not run it again. The explicit null is needed because a
            // moved-from std::function has no defined content.
            auto call = std::move(OnProgress);
            OnProgress = nullptr;
            call(bar);
        });
        timer.start();
    }
    ~Watch() override { qApp->removeEventFilter(this); }

    // The window is shown before any progress reaches it.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Seen keeps the values of the first showing; a later show event does not overwrite them.
        if (event->type() == QEvent::Show && object->objectName() == "TfrmBar" && !Seen) {
            auto* bar = static_cast<QWidget*>(object);
            Seen = true;
            Maximum = bar->findChild<QProgressBar*>("proBar")->maximum();
            FirstText = bar->findChild<QLabel*>("lblIntro")->text();
            Cancel = bar->findChild<QPushButton*>("Button1")->text();
            Size = bar->size();
            Frameless = bar->windowFlags().testFlag(Qt::FramelessWindowHint);
            // Put off to the next pass of the event loop, because the window is not painted yet
            // during its show event. With bar as context the call is dropped if the window is
            // deleted first.
            QTimer::singleShot(0, bar, [bar] { gui::test::SaveScreenshot(bar, "progress-window"); });
        }
        // False lets the event travel on; true would swallow it and the window would never handle
        // its own showing.
        return false;
    }
};

// The order of the members matters. The command is built from the window and the language, so both
// stand above it and are destroyed after it; the temporary folder comes first and goes last.
struct Fixture {
    folivo::test::TempDir dir;
    std::unique_ptr<TMultiLang> lang = gui::test::ProgramLanguage();
    ProjectFile project {"eBook"};
    WatchedDialogs dialogs;
    QWidget window;
    CompileCommand command {&window, *lang};
    CompileSettings settings;

    Fixture()
    {
        // Any bytes serve as the reader program here: the book is appended to it.
        settings.StubPath = dir.Write("stub/interface.dll", std::string(4096, 'S'));
        settings.LanguagePath = FOLIVO_SOURCE_DIR "/data/program/languages/English.ini";
        window.resize(400, 300);
        window.show();
    }
    // Works on a copy, so a test may delete or replace pages without touching the sample itself.
    // Tests that set no output file read its path back from the project records.
    std::string CopySample()
    {
        const std::string folder = dir / "book";
        fs::copy(FOLIVO_SOURCE_DIR "/samples/book", folder, fs::copy_options::recursive);
        project.ChooseSourceFolder(folder);
        return folder;
    }
    // Asks Busy first: if the worker has already ended, a new spy would see no signal and the wait
    // would use up its 20 seconds and fail.
    bool WaitIdle()
    {
        if (!command.Busy())
            return true;
        QSignalSpy ended(&command, &CompileCommand::finished);
        return ended.wait(20000) && !command.Busy();
    }
    // Files left beside the output: the book's temporary file must not be one.
    static size_t FilesIn(const std::string& folder)
    {
        // Counts direct entries only, folders included, without going into them.
        size_t count = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
            ++count;
        return count;
    }
};

} // namespace

class CompileCommandTest : public QObject {
    Q_OBJECT
private slots:
    void withoutFolderNothingHappens();
    void compilesTheSampleAndStartsIt();
    void answeringNoStartsNothing();
    void showInFolderOpensTheBooksFolder();
    void cancelClosesAtOnceAndTheWorkerStops_data();
    void cancelClosesAtOnceAndTheWorkerStops();
    void errorsShowWhileTheWindowIsUp_data();
    void errorsShowWhileTheWindowIsUp();
    void anIconTheBookCannotShowIsSaidAndTheBookBuilt();
};

void CompileCommandTest::withoutFolderNothingHappens()
{
    Fixture f;
    Watch watch;
    f.command.Run(f.project, f.settings);
    QVERIFY(!watch.Seen);
    QVERIFY(f.dialogs.Messages.isEmpty());
    QVERIFY(f.dialogs.Questions.isEmpty());
    QVERIFY(!f.command.Busy());
}

void CompileCommandTest::compilesTheSampleAndStartsIt()
{
    Fixture f;
    f.CopySample();
    const std::string output = f.dir / "out/My Book";
    // The book gets a folder of its own, so a count of one entry there later shows that nothing
    // else was left.
    fs::create_directory(f.dir / "out");
    f.project.Records.Source.SetOutputFile(output);
    // Lies in the temporary root, one level above the book and out folders. The recorded paths are
    // relative to it: <temp>/out/My Book becomes ./out/My Book. The project file itself need not
    // exist.
    f.settings.ProjectPath = f.dir / "sample.ebp";
    // Queued before Run, since the question is asked and answered inside it.
    f.dialogs.Answers.push_back(QMessageBox::Yes);
    Watch watch;
    f.command.Run(f.project, f.settings);

    QVERIFY(watch.Seen);
    // The bar has one step for each entry of the include list and 100 more: 12 entries would give
    // a maximum of 112.
    QCOMPARE(watch.Maximum, int(f.project.Files.GetIncludeList().size()) + 100);
    QCOMPARE(watch.FirstText, "Initializing...");
    QCOMPARE(watch.Cancel, "Cancel");
    QCOMPARE(watch.Size, QSize(522, 81));
    QVERIFY(watch.Frameless);
    // The question comes after the window has closed, and starts the book.
    QCOMPARE(f.dialogs.Questions.size(), 1);
    QCOMPARE(f.dialogs.BarUpAtQuestion, QList<bool> {false});
    // It names the book and its size, and offers its folder too.
    const QString size = QLocale(QLocale::English)
                             .formattedDataSize(qint64(fs::file_size(output)), 1, QLocale::DataSizeTraditionalFormat);
    // The size is formatted here from the finished file, with English names and one decimal, so
    // 3145728 bytes would read 3.0 MB. The comparison thus also shows that the question was put
    // after the file had its final size.
    QCOMPARE(f.dialogs.Questions[0].Text,
             QString("The ebook %1 (%2) is generated successfully. Would you like to open it for reading now?")
                 .arg(QString::fromStdString(output), size));
    QCOMPARE(f.dialogs.QuestionLabels[0].size(), 3);
    QCOMPARE(f.dialogs.QuestionLabels[0][1].first, QMessageBox::Open);
    QCOMPARE(f.dialogs.QuestionLabels[0][1].second, QString("Show in &Folder"));
    QCOMPARE(f.dialogs.Questions[0].Icon, QMessageBox::Question);
    // The whole path must arrive as one entry; the space in My Book must not split it.
    QCOMPARE(f.dialogs.StartedPrograms, QStringList {QString::fromStdString(output)});
    QVERIFY(f.dialogs.Messages.isEmpty());
    // The stub alone is 4096 bytes, so a larger file shows that something was appended to it.
    QVERIFY(fs::file_size(output) > 4096);
    // Without the execute bit for its owner the finished book could not be started as a program.
    QVERIFY((fs::status(output).permissions() & fs::perms::owner_exec) != fs::perms::none);
    QCOMPARE(Fixture::FilesIn(f.dir / "out"), size_t(1));
    QVERIFY(f.WaitIdle());
    // The book records its paths from the project file's folder.
    const BookFile book(output);
    QCOMPARE(book.Records().Source.SourceDir(), std::string("./book/"));
    QCOMPARE(book.Records().Source.OutputFile(), std::string("./out/My Book"));
}

void CompileCommandTest::answeringNoStartsNothing()
{
    Fixture f;
    f.CopySample();
    f.dialogs.Answers.push_back(QMessageBox::No);
    f.command.Run(f.project, f.settings);
    QCOMPARE(f.dialogs.Questions.size(), 1);
    QVERIFY(f.dialogs.StartedPrograms.isEmpty());
    QVERIFY(fs::exists(f.project.Records.Source.OutputFile()));
    QVERIFY(f.WaitIdle());
}

void CompileCommandTest::showInFolderOpensTheBooksFolder()
{
    Fixture f;
    f.CopySample();
    f.dialogs.Answers.push_back(QMessageBox::Open);
    f.command.Run(f.project, f.settings);
    QCOMPARE(f.dialogs.Questions.size(), 1);
    QVERIFY(f.dialogs.StartedPrograms.isEmpty());
    // absolutePath drops the file name, so the URL expected below is the folder and not the book.
    const QString folder = QFileInfo(QString::fromStdString(f.project.Records.Source.OutputFile())).absolutePath();
    QCOMPARE(f.dialogs.OpenedUrls, QList<QUrl> {QUrl::fromLocalFile(folder)});
    QVERIFY(f.WaitIdle());
}

void CompileCommandTest::cancelClosesAtOnceAndTheWorkerStops_data()
{
    // Qt Test runs the slot of the same name without _data once for each row, and the column name
    // must match the variable in QFETCH.
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel button") << false;
    QTest::newRow("Escape key") << true;
}

void CompileCommandTest::cancelClosesAtOnceAndTheWorkerStops()
{
    QFETCH(bool, escape);
    Fixture f;
    // One big file keeps the worker busy well past the click.
    const std::string folder = f.dir / "big";
    fs::create_directory(folder);
    f.dir.Write("big/index.html", "<title>Big</title>");
    {
        std::string chunk(1 << 20, '\0');
        // Fills 1 MiB with bytes that change from one to the next, so the compressor has work to
        // do. For i = 1 the product shifted by 13 is 324027, whose low byte is 187.
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = char((i * 2654435761u) >> 13);
        // Writes the chunk 96 times, 96 MiB in all. The enclosing block closes the stream, so the
        // whole file is on disk before the compile starts.
        std::ofstream out(folder + "/data.bin", std::ios::binary);
        for (int i = 0; i < 96; ++i)
            out << chunk;
    }
    f.project.ChooseSourceFolder(folder);
    f.project.Records.Source.SetCompressLevel(3);
    const std::string output = f.dir / "book";
    f.project.Records.Source.SetOutputFile(output);

    Watch watch;
    bool closedAtOnce = false;
    watch.OnProgress = [&](QWidget* bar) {
        if (escape)
            QTest::keyClick(bar, Qt::Key_Escape);
        else
            QTest::mouseClick(bar->findChild<QPushButton*>("Button1"), Qt::LeftButton);
        // Read straight after the click or key, with no waiting, so the window must have been
        // hidden while that input was handled.
        closedAtOnce = !bar->isVisible();
    };
    // Made before Run, because the signal may come before the checks below are done. The later
    // check therefore accepts a signal already counted as well as one still to wait for.
    QSignalSpy ended(&f.command, &CompileCommand::finished);
    f.command.Run(f.project, f.settings);
    QVERIFY(watch.Seen);
    QVERIFY(closedAtOnce);
    QVERIFY(f.dialogs.Questions.isEmpty()); // and no message either
    QVERIFY(f.dialogs.Messages.isEmpty());

    // While the old worker finishes its file, no second compile starts.
    QVERIFY(f.command.Busy());
    // A fresh Watch is needed, as the first one has Seen set already and could not tell whether a
    // window came up again.
    Watch second;
    f.command.Run(f.project, f.settings);
    QVERIFY(!second.Seen);

    QVERIFY(ended.count() == 1 || ended.wait(60000));
    QVERIFY(!f.command.Busy());
    QVERIFY(!fs::exists(output));
    QCOMPARE(Fixture::FilesIn(f.dir.Path()), size_t(2)); // stub/ and big/: no temporary file
}

void CompileCommandTest::errorsShowWhileTheWindowIsUp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("read-only output folder") << "read-only";
    QTest::newRow("source folder gone") << "vanished";
    QTest::newRow("unreadable book file") << "unreadable";
    QTest::newRow("damaged splash picture") << "splash";
}

void CompileCommandTest::errorsShowWhileTheWindowIsUp()
{
    QFETCH(QString, kind);
    Fixture f;
    const std::string folder = f.CopySample();
    std::string named; // what the message must name
    if (kind == "read-only") {
        const std::string locked = f.dir / "locked";
        fs::create_directory(locked);
        ::chmod(locked.c_str(), 0555);
        // The superuser writes anywhere it may; /proc takes no new files from anyone.
        named = ::geteuid() == 0 ? "/proc/folivo-test-book" : locked + "/eBook";
        f.project.Records.Source.SetOutputFile(named);
    } else if (kind == "vanished") {
        f.project.Records.Source.SetOutputFile(f.dir / "eBook");
        // Removed only after the folder was chosen, so the project still points at files that are
        // gone. The output lies outside it and its path stays usable.
        fs::remove_all(folder);
        named = folder;
    } else if (kind == "unreadable") {
        named = folder + "/about.html";
        fs::remove(named);
        // The pipe takes the place of a page of the sample. Opening a pipe for reading normally
        // waits for a writer, so the compile has to notice the file type to report an error
        // instead of hanging.
        QCOMPARE(::mkfifo(named.c_str(), 0644), 0); // a pipe is no file to read
    } else {
        named = f.dir.Write("broken.jpg", "\xff\xd8\xff\xe0 not really a picture");
        // The splash must be switched on, or the damaged picture would not matter to the book.
        f.project.Records.Viewer.SetNoSplash(false);
        f.project.Records.Viewer.SetSplashFile(named);
    }
    const std::string output = f.project.Records.Source.OutputFile();
    // Noted before the run so that the last checks can ask for no change: a failed compile may
    // neither leave a book nor remove what was there.
    const bool outputExisted = fs::exists(output);

    f.command.Run(f.project, f.settings);
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QCOMPARE(f.dialogs.Messages[0].Icon, QMessageBox::Critical);
    QVERIFY2(f.dialogs.Messages[0].Text.contains(QString::fromStdString(named)),
             qPrintable(f.dialogs.Messages[0].Text));
    QCOMPARE(f.dialogs.BarUpAtMessage, QList<bool> {true});
    QVERIFY(f.dialogs.Questions.isEmpty());
    QVERIFY(!ProgressWindow());
    QVERIFY(f.WaitIdle());
    QCOMPARE(fs::exists(output), outputExisted);
    // Only the read-only row makes this folder. Mode 0555 forbids new files but still lets the
    // folder be listed.
    if (fs::exists(f.dir / "locked"))
        QCOMPARE(Fixture::FilesIn(f.dir / "locked"), size_t(0));
}

void CompileCommandTest::anIconTheBookCannotShowIsSaidAndTheBookBuilt()
{
    Fixture f;
    f.CopySample();
    const std::string icon = f.dir / "gone.ico";
    // The default icon is turned off so that the named file, which is never created, is the one
    // asked for.
    f.project.Records.Viewer.SetDefaultIcon(false);
    f.project.Records.Viewer.SetIconFile(icon);
    f.dialogs.Answers.push_back(QMessageBox::No);
    f.command.Run(f.project, f.settings);
    // The message does not end the compile: one message and one question are both expected, and
    // the queued No answers the question.
    QCOMPARE(f.dialogs.Messages.size(), 1);
    QVERIFY2(f.dialogs.Messages[0].Text.contains(QString::fromStdString(icon)) &&
                 f.dialogs.Messages[0].Text.contains("reader's own icon"),
             qPrintable(f.dialogs.Messages[0].Text));
    QCOMPARE(f.dialogs.Questions.size(), 1); // built: open it now?
    QVERIFY(fs::exists(f.project.Records.Source.OutputFile()));
    QVERIFY(f.WaitIdle());
}

QTEST_MAIN(CompileCommandTest)
#include "CompileCommandTest.moc"
