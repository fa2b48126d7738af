// The yardstick for the reader's start-up: a bare Qt WebEngine view that
// opens one page from the disk, with nothing of the reader around it. It
// prints the same "phase" lines as the reader (FOLIVO_READER_TRACE) and quits
// once the page has loaded, so both can be timed as whole processes.
//
//   viewer_bare_view PAGE.html
#include <QApplication>
#include <QUrl>
#include <QWebEngineView>

#include <chrono>
#include <cstdio>

namespace {

void Phase(const char* name)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("phase\t%s\t%.3f\n", name,
                double(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) / 1000.0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    Phase("main");
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PAGE.html\n", argv[0]);
        return 64;
    }
    QApplication app(argc, argv);
    Phase("application");
    QWebEngineView view;
    Phase("window-made");
    view.resize(1024, 768);
    view.show();
    Phase("window-shown");
    QObject::connect(&view, &QWebEngineView::loadStarted, [] { Phase("load-started"); });
    QObject::connect(&view, &QWebEngineView::loadFinished, [](bool ok) {
        Phase("page-loaded");
        std::printf("page-loaded\t%s\n", ok ? "ok" : "failed");
        QApplication::quit();
    });
    view.load(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[1])));
    return QApplication::exec();
}
