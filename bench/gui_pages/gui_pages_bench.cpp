// How the source page and the compile command hold up on big books, through
// the real widgets on the offscreen platform:
//   scan     a folder of 20,000 files chosen with Browse, until the tree shows it   goal < 1 s
//   autotoc  Auto TOC over 10,000 pages                                             goal < 1 s
//   compile  a folder (default: the Python documentation) compiled through the
//            window against the same compile without one, in process and, when
//            folivo-cli is built, as the command line            goal <= 1.1 x, GUI stall < 50 ms
//   open     that project opened in the main window (File > Open's work, all of
//            it on the window's thread, so its time is the window's stall)     goal < 100 ms
// Usage: gui_pages_bench [--runs N] [--folder DIR] [--cli PATH]
#include "common/Dialogs.h"
#include "compile/CompileCommand.h"
#include "localization/MessageTable.h"
#include "localization/MultiLang.h"
#include "pages/SourcePage.h"
#include "shell/MainWindow.h"
#include "pages/TreeViews.h"
#include "book/CompileProject.h"
#include "project/ProjectFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <type_traits>
#include <vector>

using namespace folivo;
using namespace folivo::gui;

namespace {

// Answers every dialog without showing one.
class QuietDialogs : public Dialogs {
public:
    // The answer ExistingDirectory gives. It must be set before the Browse button is clicked.
    QString Folder;
    QMessageBox::StandardButton Question(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                         QMessageBox::Icon) override
    {
        // Given whichever buttons the caller offered.
        return QMessageBox::No;
    }
    QMessageBox::StandardButton NamedQuestion(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                              QMessageBox::Icon, const ButtonLabels&) override
    {
        return QMessageBox::No;
    }
    void Message(QWidget*, const QString&, const QString& text, QMessageBox::Icon) override
    {
        // A message would otherwise go unnoticed in an unattended run; stderr keeps it apart from
        // the figures on stdout.
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
    // An empty name is what a cancelled file dialog returns in Qt.
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, const QString&) override
    {
        return {};
    }
    QString ExistingDirectory(QWidget*, const QString&, const QString&) override { return Folder; }
    bool OpenUrl(const QUrl&) override { return true; }
    bool StartProgram(const QString&) override { return true; }
};

// Sorts its own copy, so the caller's values stay in run order for the list printed later. An even
// count takes the upper of the two middle values: of four, the third smallest. No values give 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the program, so no figure is taken on an
    // incomplete book.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// count files in folders of 100, each page with a title.
void MakeBook(const QString& root, int count)
{
    for (int i = 0; i < count; ++i) {
        // Page 12345 goes to part123/page12345.html. The zero padding keeps names of equal length,
        // so sorting by name is also sorting by number.
        const QString folder = QString("%1/part%2").arg(root).arg(i / 100, 3, 10, QChar('0'));
        // The first page of each hundred creates the folder, along with root when it is not there
        // yet.
        if (i % 100 == 0)
            QDir().mkpath(folder);
        WriteFile(QString("%1/page%2.html").arg(folder).arg(i, 5, 10, QChar('0')),
                  QString("<html><head><title>Page %1</title></head><body><p>Text of page %1.</p></body></html>")
                      .arg(i)
                      .toUtf8());
    }
}

// A source page shown on a project of its own. The project is declared first because the page is
// bound to it: members are destroyed in reverse order, so the page goes before the project does.
struct Page {
    ProjectFile project {"eBook"};
    TfrmSource page;
    Page(const TMultiLang& lang)
    {
        page.Bind(project, lang);
        page.resize(1000, 700);
        page.show();
        // Handles the events that showing the page has queued, so they are not charged to the
        // first timed action.
        QApplication::processEvents();
    }
    // Runs a button that hands work to a worker, until its result is painted.
    // The work a button or a menu item starts, until the page says it ended.
    template <class Trigger>
    double TimeWork(Trigger* trigger)
    {
        QEventLoop loop;
        bool finished = false;
        // Connected before the trigger, since the signal may come while the click is still being
        // handled.
        const auto connection = QObject::connect(&page, &TfrmSource::workFinished, [&] {
            finished = true;
            loop.quit();
        });
        QElapsedTimer clock;
        clock.start();
        // QAction and QAbstractButton share no call for this, so the branch is picked at compile
        // time.
        if constexpr (std::is_base_of_v<QAction, Trigger>)
            trigger->trigger();
        else
            trigger->click();
        // A quit() sent before exec() has no effect on the loop, so work that ended during the
        // click must not enter it; it would wait for a signal that has already passed.
        if (!finished)
            loop.exec();
        // The lambda refers to locals of this call, while the page lives on and may finish other
        // work later.
        QObject::disconnect(connection);
        // repaint() paints before it returns, which puts the drawing of the result inside the
        // measured time.
        page.repaint();
        return double(clock.nsecsElapsed()) / 1e6;
    }
};

// The longest time the event loop came late to a timer due every 2 ms.
class StallMeter {
public:
    StallMeter()
    {
        // Qt's default timer type may shift a timeout to save wake-ups, which would show up here
        // as lateness.
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(2);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            // The gap between two ticks less the 2 ms that were due: ticks 37 ms apart count as a
            // stall of 35 ms.
            worst_ = std::max(worst_, double(now - last_) / 1e6 - 2.0);
            last_ = now;
        });
        // last_ starts at 0, the moment the clock starts, so the first tick is measured from here.
        // Ticks arrive only while this thread runs an event loop.
        clock_.start();
        timer_.start();
    }
    double WorstMs() const { return worst_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double worst_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    // The platform is picked when QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Declared before the application, so the folder is removed only after the application object
    // is gone.
    QTemporaryDir settingsHome; // the main window's settings stay out of the user's own
    qputenv("XDG_CONFIG_HOME", settingsHome.path().toUtf8());
    QApplication app(argc, argv);
    int runs = 3;
    QString folder = "/usr/share/doc/python3.11-doc/html";
    // The literals are joined as they stand, so FOLIVO_PROGRAM_DIR has to end in a slash, whereas
    // FOLIVO_SOURCE_DIR is followed by one.
    QString cli = FOLIVO_PROGRAM_DIR "folivo-cli";
    const QStringList args = app.arguments();
    // Options are read in pairs. An unknown name is passed over with its value, and a last option
    // without a value is ignored.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == "--runs")
            runs = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--folder")
            folder = args[i + 1];
        else if (args[i] == "--cli")
            cli = args[i + 1];
    }

    QuietDialogs dialogs;
    // Installed before the first page exists, so that no dialog can stop the run and wait for a
    // user.
    SetAppDialogs(&dialogs);
    TMultiLang lang(FOLIVO_SOURCE_DIR "/data/program/languages/language.ini", DefaultMessageTable());
    QTemporaryDir work;

    // 20,000 files in 200 folders, chosen with Browse.
    const QString many = work.path() + "/many";
    MakeBook(many, 20000);
    std::vector<double> scans;
    for (int run = 0; run < runs; ++run) {
        // A new page and project for each run, so every scan starts with no folder chosen.
        Page page(lang);
        dialogs.Folder = many;
        scans.push_back(page.TimeWork(page.page.BrowseButton()));
        // 20,000 pages, 200 folders and one node more. The check makes sure the time belongs to a
        // complete tree.
        if (page.project.Files.Nodes().Count() != 20201)
            qFatal("the tree holds %zu nodes", page.project.Files.Nodes().Count());
    }
    std::printf("scan     20,000 files shown after Browse     median %8.1f ms   goal < 1000 ms  %s\n", Median(scans),
                Median(scans) < 1000 ? "ok" : "MISSED");

    // Auto TOC over 10,000 pages.
    const QString pages = work.path() + "/pages";
    MakeBook(pages, 10000);
    std::vector<double> tocs;
    for (int run = 0; run < runs; ++run) {
        Page page(lang);
        dialogs.Folder = pages;
        // Choosing the folder and clicking the box are preparation; only the action below goes
        // into the figure.
        page.TimeWork(page.page.BrowseButton());
        page.page.EnableTocBox()->click();
        tocs.push_back(page.TimeWork(page.page.findChild<QAction*>("actAutoEveryFile")));
        // 10,000 pages, 100 folders and one entry more.
        if (page.project.Toc.Nodes().Count() != 10101)
            qFatal("the table holds %zu entries", page.project.Toc.Nodes().Count());
    }
    std::printf("autotoc  10,000 pages                         median %8.1f ms   goal < 1000 ms  %s\n", Median(tocs),
                Median(tocs) < 1000 ? "ok" : "MISSED");

    // The compile through the window against the same work without one.
    if (!QDir(folder).exists()) {
        std::printf("compile  skipped: %s is not there\n", qPrintable(folder));
        // Ends the whole program: the open figure needs the project file made from this folder, so
        // it is left out as well.
        return 0;
    }
    const QString stub = work.path() + "/interface.dll";
    const QString programStub = FOLIVO_PROGRAM_DIR "interface.dll";
    if (QFile::exists(programStub))
        QFile::copy(programStub, stub);
    else
        WriteFile(stub, QByteArray(4096, 'S'));
    CompileSettings settings;
    settings.StubPath = stub.toStdString();
    settings.LanguagePath = FOLIVO_SOURCE_DIR "/data/program/languages/English.ini";

    ProjectFile project("eBook");
    project.ChooseSourceFolder(folder.toStdString());
    const std::string output = (work.path() + "/python-book").toStdString();
    project.Records.Source.SetOutputFile(output);
    const std::string projectFile = (work.path() + "/python.ebp").toStdString();
    // The command line and the main window both read the project from this file, so it is saved
    // once the source folder and output are set.
    project.Save(projectFile);

    std::vector<double> windowed, inProcess, commandLine;
    double worstStall = 0;
    QWidget window;
    window.show();
    // The ways of compiling take turns within each run, so a change in the machine's load or file
    // cache is spread over them rather than falling on one.
    for (int run = 0; run < runs; ++run) {
        {
            CompileCommand command(&window, lang);
            // The inner scope ends the meter with the window's compile; its timer does not tick
            // during the other two.
            StallMeter stalls;
            QElapsedTimer clock;
            clock.start();
            command.Run(project, settings);
            windowed.push_back(double(clock.nsecsElapsed()) / 1e6);
            worstStall = std::max(worstStall, stalls.WorstMs());
        }
        {
            // Gathering the inputs happens before the clock starts, so the in-process figure
            // covers CompileProject alone.
            CompileInputs inputs = GatherCompileInputs(project.Collect(), project.Files);
            inputs.StubPath = settings.StubPath;
            inputs.LanguagePath = settings.LanguagePath;
            QElapsedTimer clock;
            clock.start();
            // The callback ignores the progress it is told and returns true each time.
            const CompileOutcome outcome = CompileProject(inputs, [](std::string_view, int) { return true; });
            inProcess.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (outcome.Result != CompileResult::Done)
                qFatal("compile failed: %s", outcome.Message.c_str());
        }
        if (QFile::exists(cli)) {
            QElapsedTimer clock;
            clock.start();
            // Blocks until the program has exited, so its start-up and the reading of the project
            // count. A program that cannot start or crashes gives a negative status, which the
            // check below also catches.
            const int status = QProcess::execute(cli, {"build", QString::fromStdString(projectFile), "-o",
                                                       QString::fromStdString(output), "--stub", stub, "--language",
                                                       QString::fromStdString(settings.LanguagePath)});
            commandLine.push_back(double(clock.nsecsElapsed()) / 1e6);
            if (status != 0)
                qFatal("folivo-cli failed with %d", status);
        }
    }
    // The command line is the preferred yardstick; the in-process median stands in when folivo-cli
    // was not found. A window median of 1,050 ms against 1,000 ms gives 1.05 and meets the goal.
    const double reference = commandLine.empty() ? Median(inProcess) : Median(commandLine);
    const double ratio = Median(windowed) / reference;
    std::printf("compile  %s (%lld files)\n", qPrintable(folder),
                static_cast<long long>(project.Files.GetIncludeList().size()));
    const auto list = [](const std::vector<double>& values) {
        QStringList out;
        for (double v : values)
            out.append(QString::number(v, 'f', 0));
        return out.join(' ');
    };
    std::printf("         runs (ms): window %s | in process %s | command line %s\n", qPrintable(list(windowed)),
                qPrintable(list(inProcess)), qPrintable(list(commandLine)));
    std::printf("         through the window   median %8.1f ms\n", Median(windowed));
    std::printf("         in process, no window median %8.1f ms\n", Median(inProcess));
    if (!commandLine.empty())
        std::printf("         folivo-cli build      median %8.1f ms\n", Median(commandLine));
    std::printf("         window / %s = %.3f   goal <= 1.1  %s\n", commandLine.empty() ? "in process" : "command line",
                ratio, ratio <= 1.1 ? "ok" : "MISSED");
    // The worst stall of all runs, not a median: a single freeze is enough to miss this goal.
    std::printf("         longest GUI stall %.1f ms   goal < 50 ms  %s\n", worstStall,
                worstStall < 50 ? "ok" : "MISSED");

    // The same project opened in the main window, pages shown.
    TFrmMain::Options options;
    options.programDir = FOLIVO_PROGRAM_DIR;
    options.registerFileType = false;
    std::vector<double> opens;
    for (int run = 0; run < runs; ++run) {
        // A new window for each run. Building and first showing it are done before the clock
        // starts.
        TFrmMain main(options);
        main.show();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        main.OpenPath(QString::fromStdString(projectFile));
        // Lets the events queued by opening, such as paints, be handled before the clock is read.
        QApplication::processEvents();
        opens.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (main.Session().FileName() != projectFile)
            qFatal("the project did not open");
    }
    std::printf("open     the project in the main window       median %8.1f ms   goal < 100 ms   %s\n", Median(opens),
                Median(opens) < 100 ? "ok" : "MISSED");
    // A missed goal shows only in the printed lines and leaves the exit status at 0; a failed
    // check ends the program through qFatal instead.
    return 0;
}
