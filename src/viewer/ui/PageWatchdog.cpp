#include "ui/PageWatchdog.h"

#include "reading/BookUrl.h"
#include "ui/ReaderPage.h"

#include <QDataStream>
#include <QIODevice>
#include <QPointer>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <csignal>

namespace folivo::reader {

namespace {

// How often the page is looked at: pings, navigations waiting for an answer, the bar.
constexpr int kTickMs = 100;
// How long after a replacement the loads on the way to the reader's page are kept from the window.
constexpr qint64 kSettleMs = 10000;
// The engine writes a history as its version, the count of entries and the
// index of the current one (32-bit numbers), then the entries.
constexpr qint32 kHistoryVersion = 4;
constexpr qint64 kCurrentIndexAt = 8;

// The history written with entry `index` as the current one; empty when the
// engine writes it in a way not known here, or there is no such entry.
QByteArray HistoryAt(QWebEngineHistory& history, int index)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << history;
    }
    QDataStream in(bytes);
    qint32 version = 0, count = 0, current = 0;
    in >> version >> count >> current;
    if (in.status() != QDataStream::Ok || version != kHistoryVersion || index < 0 || index >= count)
        return {};
    QDataStream edit(&bytes, QIODevice::ReadWrite);
    edit.device()->seek(kCurrentIndexAt);
    edit << qint32(index);
    return bytes;
}

QUrl WithoutFragment(const QUrl& url) { return url.adjusted(QUrl::RemoveFragment); }

} // namespace

PageWatchdog::PageWatchdog(QWebEngineView* view, std::function<ReaderPage*()> makePage, QObject* parent)
    : QObject(parent), view_(view), makePage_(std::move(makePage)), ticker_(new QTimer(this))
{
    clock_.start();
    view_->setPage(makePage_());
    Watch(static_cast<ReaderPage*>(view_->page()));
    connect(view_, &QWebEngineView::loadFinished, this, &PageWatchdog::ViewLoaded);
    connect(ticker_, &QTimer::timeout, this, &PageWatchdog::Tick);
    ticker_->start(kTickMs);
}

void PageWatchdog::Watch(ReaderPage* page)
{
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this, page](QWebEnginePage::RenderProcessTerminationStatus status, int) { Terminated(page, status); });
    // A new renderer has not been asked anything yet.
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, [this] { watch_.Reset(); });
}

void PageWatchdog::Load(const QUrl& url) { Navigate({Target::Kind::Url, url, -1, false}); }

void PageWatchdog::Back()
{
    QWebEngineHistory* history = view_->history();
    if (history->canGoBack())
        GoToHistory(history->currentItemIndex() - 1);
}

void PageWatchdog::Forward()
{
    QWebEngineHistory* history = view_->history();
    if (history->canGoForward())
        GoToHistory(history->currentItemIndex() + 1);
}

void PageWatchdog::GoToHistory(int index)
{
    const QWebEngineHistoryItem item = view_->history()->itemAt(index);
    if (item.isValid())
        Navigate({Target::Kind::History, item.url(), index, false});
}

void PageWatchdog::Stop()
{
    if (closing_)
        return;
    Restart({Target::Kind::Ended, QUrl(), -1, true});
}

void PageWatchdog::Wait()
{
    watch_.Wait();
    ShowBar();
}

void PageWatchdog::SetClosing()
{
    closing_ = true;
    ticker_->stop();
}

void PageWatchdog::SetPageDialogOpen(bool open)
{
    dialogOpen_ = open;
    watch_.Reset();
    ShowBar();
}

void PageWatchdog::Navigate(const Target& target)
{
    if (closing_)
        return;
    emit readerNavigates();
    last_ = target;
    // A page known not to answer would hold the navigation: its renderer goes first.
    if (ending_ || watch_.Leave(clock_.elapsed())) {
        Restart(target);
        return;
    }
    Go(target);
    // Whether the page still answers is asked now; the navigation does not
    // wait for it, and is redone in a new renderer if no answer has come
    // once the time is up (a tick falls due then, not up to a tick later).
    Tick();
    QTimer::singleShot(ResponseWatch::kLeaveMs, this, &PageWatchdog::Tick);
}

void PageWatchdog::Go(const Target& target)
{
    switch (target.kind) {
    case Target::Kind::Url: view_->load(target.url); break;
    case Target::Kind::History: view_->history()->goToItem(view_->history()->itemAt(target.index)); break;
    case Target::Kind::Ended: emit rendererEnded(lost_, target.stopped); break;
    }
}

void PageWatchdog::Tick()
{
    if (closing_)
        return;
    if (dialogOpen_)
        return;
    const qint64 now = clock_.elapsed();
    if (!ending_ && watch_.RestartDue(now)) {
        Restart(last_);
        return;
    }
    ShowBar();
    auto* page = view_->page();
    if (ending_ || page->renderProcessPid() <= 0)
        return;
    if (const uint64_t ping = watch_.PingDue(now))
        page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                            [self = QPointer<PageWatchdog>(this), ping](const QVariant&) {
                                if (self)
                                    self->watch_.Answered(ping, self->clock_.elapsed());
                            });
}

void PageWatchdog::Restart(const Target& target)
{
    pending_ = target;
    if (ending_)
        return;
    auto* page = static_cast<ReaderPage*>(view_->page());
    lost_ = page->url();
    const qint64 pid = page->renderProcessPid();
    ending_ = true;
    // The renderer is ours (the engine started it for this page); nothing
    // else ends a script that never returns. The new page does not wait for
    // the engine to notice: it gets a renderer of its own either way.
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    QTimer::singleShot(0, this, [this] {
        if (ending_)
            Replace(pending_);
    });
}

void PageWatchdog::Terminated(ReaderPage* page, QWebEnginePage::RenderProcessTerminationStatus status)
{
    if (closing_ || page != view_->page())
        return;
    if (!ending_) {
        // A renderer that ended normally has nothing to say; one that crashed
        // or ran out of memory leaves a page that says so.
        if (status == QWebEnginePage::NormalTerminationStatus)
            return;
        lost_ = page->url();
        pending_ = {Target::Kind::Ended, QUrl(), -1, false};
        ending_ = true;
    }
    // Not inside the page's own signal: the page goes.
    QTimer::singleShot(0, this, [this, page] {
        if (ending_ && view_->page() == page)
            Replace(pending_);
    });
}

void PageWatchdog::Replace(const Target& target)
{
    ending_ = false;
    if (closing_)
        return;
    auto* old = static_cast<ReaderPage*>(view_->page());
    QWebEngineHistory* history = old->history();
    // The history comes along up to the page the reader goes to; for a new
    // page or one that says what happened, up to the page before the lost one.
    const int upTo = target.kind == Target::Kind::History ? target.index : history->currentItemIndex() - 1;
    const QByteArray kept = upTo >= 0 ? HistoryAt(*history, upTo) : QByteArray();
    const qreal zoom = old->zoomFactor();

    ReaderPage* page = makePage_();
    view_->setPage(page);
    old->deleteLater();
    page->setZoomFactor(zoom);
    Watch(page);
    watch_.Reset();
    barShown_ = true; // hidden by ShowBar below
    ShowBar();

    settling_ = true;
    settleUntil_ = clock_.elapsed() + kSettleMs;
    settleOn_ = target.kind == Target::Kind::Ended ? QUrl() : WithoutFragment(target.url);
    if (!kept.isEmpty()) {
        QDataStream in(kept);
        in >> *page->history();
    }
    // A history entry is loaded by the history itself; without the history, by its address.
    if (target.kind == Target::Kind::History && !kept.isEmpty())
        return;
    Go(target.kind == Target::Kind::History ? Target {Target::Kind::Url, target.url, -1, false} : target);
}

void PageWatchdog::ViewLoaded(bool ok)
{
    if (ok)
        watch_.Reset();
    if (settling_) {
        const QUrl here = view_->url();
        const bool book = here.scheme() == QLatin1String(kBookScheme.data(), qsizetype(kBookScheme.size()));
        const bool arrived = settleOn_.isEmpty() ? !book : WithoutFragment(here) == settleOn_;
        if (!arrived && clock_.elapsed() < settleUntil_)
            return;
        settling_ = false;
    }
    emit loadFinished(ok);
}

void PageWatchdog::ShowBar()
{
    const bool shown = !ending_ && !dialogOpen_ && watch_.BarShown(clock_.elapsed());
    if (shown == barShown_)
        return;
    barShown_ = shown;
    emit unresponsiveChanged(shown);
}

} // namespace folivo::reader
