// Measures the reader's memory around printing a page.
//
//   viewer_print_bench BOOK PAGE PDF [pdf|preview]
//       opens the reader's window on BOOK as the reader program does, opens
//       PAGE (a book path), and prints it: `pdf` (the default) writes the PDF
//       file as "print to file" does, `preview` has the print preview's
//       widget paint its sheets. Before, at the highest point during the job and
//       a few seconds after it, it takes the proportional set size (PSS) of
//       the reader and of every page process it started.
// Output: one "name<TAB>value" line per figure.

#include "reading/ReaderBook.h"
#include "ui/PagePrinter.h"
#include "ui/ReaderSetup.h"
#include "ui/ReaderWindow.h"

#include "ReaderBench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <map>
#include <string>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::bench;

namespace {

// The parent of each running process, from /proc/PID/stat.
std::map<qint64, qint64> Parents()
{
    std::map<qint64, qint64> parents;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The name in parentheses may hold spaces; the fields after it do not.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parents[pid] = fields[1].toLongLong();
    }
    return parents;
}

// PSS of one process in MB; 0 once it is gone.
double PssMb(qint64 pid) { return std::max(0L, PssKb(pid)) / 1024.0; }

struct Memory {
    double reader = 0; // this process
    double pages = 0; // every process below it (the page engine's)
    double Total() const { return reader + pages; }
};

Memory Measure()
{
    Memory memory;
    const qint64 self = getpid();
    memory.reader = PssMb(self);
    const std::map<qint64, qint64> parents = Parents();
    std::function<bool(qint64)> below = [&](qint64 pid) {
        const auto it = parents.find(pid);
        return it != parents.end() && it->second > 1 && (it->second == self || below(it->second));
    };
    for (const auto& [pid, parent] : parents)
        if (pid != self && below(pid))
            memory.pages += PssMb(pid);
    return memory;
}

void Report(const char* when, const Memory& memory)
{
    Figure((std::string(when) + "-reader-pss-mb").c_str(), memory.reader);
    Figure((std::string(when) + "-pages-pss-mb").c_str(), memory.pages);
    Figure((std::string(when) + "-total-pss-mb").c_str(), memory.Total());
}

// Lets the event loop run for `ms`, noting the highest memory seen.
void Settle(int ms, Memory& peak)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        const Memory now = Measure();
        if (now.Total() > peak.Total())
            peak = now;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: viewer_print_bench BOOK PAGE PDF [pdf|preview]\n");
        return 2;
    }
    const std::string mode = argc > 4 ? argv[4] : "pdf";
    PrepareWebEngineEnvironment();
    RegisterBookScheme();
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    auto settings =
        std::make_unique<QSettings>(settingsDir.filePath(QStringLiteral("reader.conf")), QSettings::IniFormat);
    ReaderWindow window(ReaderBook::Open(argv[1], FOLIVO_READER_CONTENT_KEY), std::move(settings));
    window.ShowAsBookWants();
    bool loaded = false;
    QObject::connect(&window, &ReaderWindow::pageLoaded, [&](const QUrl&, const QString&, bool ok) { loaded = ok; });
    window.OpenPage(argv[2]);
    if (!WaitFor([&] { return loaded; }, 60000)) {
        std::fprintf(stderr, "the page did not load\n");
        return 1;
    }
    Memory settled;
    Settle(3000, settled);
    Report("before", Measure());
    Memory peak;

    // The printer goes with the job, as the preview's pages go with the dialog.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromLocal8Bit(argv[3]));
    printer->setPageSize(QPageSize(QPageSize::A4));
    bool finished = false, ok = false;
    QObject::connect(window.Printer(), &PagePrinter::finished, [&](bool done) { finished = true, ok = done; });
    QElapsedTimer clock;
    clock.start();
    if (mode == "preview") {
        // Painting returns when it is done; the memory is taken meanwhile.
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, [&] {
            const Memory now = Measure();
            if (now.Total() > peak.Total())
                peak = now;
        });
        sample.start(100);
        // The preview's own widget asks for the pages, as in the dialog.
        printer->setOutputFileName({});
        auto preview = std::make_unique<QPrintPreviewWidget>(printer.get());
        QObject::connect(preview.get(), &QPrintPreviewWidget::paintRequested,
                         [&](QPrinter* onto) { window.Printer()->Paint(onto); });
        preview->updatePreview();
        Figure("preview-sheets", preview->pageCount());
        preview.reset();
    } else {
        window.Printer()->Print(printer.get());
    }
    while (!finished) {
        if (clock.elapsed() > 600000) {
            std::fprintf(stderr, "printing did not finish\n");
            return 1;
        }
        Settle(100, peak);
    }
    printer.reset();
    Figure("print-ms", double(clock.elapsed()));
    Report("peak", peak);
    if (!ok) {
        std::fprintf(stderr, "printing failed\n");
        return 1;
    }
    if (mode == "pdf")
        Figure("pdf-mb", double(QFileInfo(QString::fromLocal8Bit(argv[3])).size()) / (1024.0 * 1024.0));
    Memory after;
    Settle(5000, after);
    Report("after", Measure());
    return 0;
}
