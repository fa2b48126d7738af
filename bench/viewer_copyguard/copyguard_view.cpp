// A page view that opens one big page, with the reader's copy guard (the
// script every page of a book that forbids copying gets, and the filter that
// keeps the copy keys from the view) or bare, and quits
// once the page has loaded and been laid out. It prints how long that took:
//
//   viewer_copyguard_view guarded|bare PAGE.html [RUNS]
//   phase<TAB>loaded<TAB>MILLISECONDS     one line per run
//
// RUNS loads of the same page follow each other in one view (default 1).
#include "ui/CopyGuard.h"
#include "ui/PageScripts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <functional>

int main(int argc, char* argv[])
{
    if (argc < 3 || (std::strcmp(argv[1], "guarded") != 0 && std::strcmp(argv[1], "bare") != 0)) {
        std::fprintf(stderr, "usage: %s guarded|bare PAGE.html [RUNS]\n", argv[0]);
        return 64;
    }
    const bool guarded = std::strcmp(argv[1], "guarded") == 0;
    const QUrl page = QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2]));
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 1;
    QApplication app(argc, argv);
    QWebEngineView view;
    view.resize(1024, 768);
    if (guarded) {
        // As the reader puts it on its pages.
        QWebEngineScript noCopy;
        noCopy.setName("folivo-no-copy");
        noCopy.setSourceCode(folivo::reader::NoCopyScript());
        noCopy.setInjectionPoint(QWebEngineScript::DocumentCreation);
        noCopy.setWorldId(QWebEngineScript::ApplicationWorld);
        noCopy.setRunsOnSubFrames(true);
        view.page()->scripts().insert(noCopy);
        // And the copy keys kept from the view, as the reader's window does.
        app.installEventFilter(new folivo::reader::CopyGuard(&view, &view));
    }
    view.show();
    int done = 0;
    QElapsedTimer clock;
    std::function<void()> next = [&] {
        clock.start();
        view.load(page);
    };
    QObject::connect(&view, &QWebEngineView::loadFinished, [&](bool ok) {
        if (!ok) {
            std::fprintf(stderr, "the page did not load\n");
            QApplication::exit(1);
            return;
        }
        // Laid out in full: the height of the whole page.
        view.page()->runJavaScript(QStringLiteral("document.documentElement.scrollHeight"),
                                   QWebEngineScript::ApplicationWorld, [&](const QVariant&) {
                                       std::printf("phase\tloaded\t%lld\n", static_cast<long long>(clock.elapsed()));
                                       std::fflush(stdout);
                                       if (++done < runs)
                                           next();
                                       else
                                           QApplication::quit();
                                   });
    });
    next();
    return QApplication::exec();
}
