#pragma once

#include "reading/ResponseWatch.h"

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QTimer;
class QWebEngineView;

namespace folivo::reader {

class ReaderPage;

// Keeps the reader able to leave any page. Every navigation the reader asks
// for goes through here. The page is pinged now and then (ResponseWatch);
// a page whose script never ends keeps its renderer busy, and the engine
// would only take the next page once that renderer gives up, which it
// never does. So when a page does not answer, its renderer is ended and a
// fresh page (made by the window, with the book's scripts and guards) takes
// its place in the view, with the history up to where the reader goes, and
// the navigation is done there. A fresh page and not the old one with a new
// renderer: the engine does not always give the old page's scripts to a new
// renderer (the fetch of the book, the copy guard), while a new page gets
// them as at the start.
class PageWatchdog final : public QObject {
    Q_OBJECT
public:
    // `makePage` sets up a page for the view as the window wants its pages.
    PageWatchdog(QWebEngineView* view, std::function<ReaderPage*()> makePage, QObject* parent = nullptr);

    void Load(const QUrl& url);
    void Back();
    void Forward();
    // An entry of the view's history.
    void GoToHistory(int index);
    // Ends the page that does not answer; the window is told to show that it was stopped.
    void Stop();
    // The reader waits for the page: the bar goes until the page answers or another comes.
    void Wait();
    // The page has left a ping unanswered for ResponseWatch::kUnresponsiveMs.
    bool Unresponsive() const { return watch_.Unresponsive(clock_.elapsed()); }
    // The window is closing: nothing is replaced any more.
    void SetClosing();
    // A dialog of the page's own (alert, confirm, prompt) is open: the page
    // waits for the reader, it does not hang, and is not asked meanwhile.
    void SetPageDialogOpen(bool open);

signals:
    // The reader asks to go somewhere (a page, an entry of the history).
    void readerNavigates();
    // The view's loadFinished, except for the pages loaded on the way to the
    // reader's target after a renderer was replaced.
    void loadFinished(bool ok);
    // A renderer ended while showing `url`, stopped by the reader or on its
    // own (crashed, out of memory): the new page is empty, and the window
    // shows what happened.
    void rendererEnded(const QUrl& url, bool stopped);
    // The bar that offers to stop the page is to be shown or hidden.
    void unresponsiveChanged(bool shown);

private:
    // Where the reader goes: a page, an entry of the history, or no page (a
    // renderer that ended: the window shows why).
    struct Target {
        enum class Kind { Url, History, Ended } kind = Kind::Url;
        QUrl url;
        int index = -1;
        bool stopped = false;
    };

    void Navigate(const Target& target);
    void Go(const Target& target);
    void Watch(ReaderPage* page);
    void Tick();
    void Restart(const Target& target);
    void Terminated(ReaderPage* page, QWebEnginePage::RenderProcessTerminationStatus status);
    void Replace(const Target& target);
    void ViewLoaded(bool ok);
    void ShowBar();

    QWebEngineView* view_;
    std::function<ReaderPage*()> makePage_;
    QElapsedTimer clock_;
    QTimer* ticker_;
    ResponseWatch watch_;
    Target last_; // the reader's last navigation, to do again in a new renderer
    // A renderer is being ended on purpose; then `pending_` is done.
    bool ending_ = false;
    Target pending_;
    QUrl lost_; // what the ended renderer showed
    // After a replacement: the loads finishing before this page are the
    // history's way there (empty: a page that is not the book's).
    bool settling_ = false;
    QUrl settleOn_;
    qint64 settleUntil_ = 0;
    bool barShown_ = false;
    bool closing_ = false;
    bool dialogOpen_ = false;
};

} // namespace folivo::reader
