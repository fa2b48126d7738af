#include "ui/RequestGuard.h"

#include "reading/BookUrl.h"
#include "ui/NetworkNotice.h"
#include "ui/ReaderPage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QMainWindow>
#include <QWebEngineProfile>

namespace folivo::reader {

namespace {

// Schemes that never leave the reader: the book itself, what a page makes
// in memory, and the engine's own built-in viewer and its resources (a PDF
// of the book is shown by it; a page can neither install other extensions
// nor load the engine's chrome: pages).
bool StaysInside(const QString& scheme)
{
    return scheme == QLatin1String(kBookScheme.data(), qsizetype(kBookScheme.size())) || scheme == u"data" ||
           scheme == u"blob" || scheme == u"about" || scheme == u"chrome-extension" || scheme == u"chrome";
}

} // namespace

RequestGuard::RequestGuard(bool allowNetwork, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), disk_(new DiskRequestGuard(this)), allowNetwork_(allowNetwork)
{
}

void RequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme().toLower();
    if (StaysInside(scheme))
        return;
    if (scheme == u"file" || scheme == u"qrc") {
        disk_->interceptRequest(info);
        return;
    }
    if (allowNetwork_)
        return;
    info.block(true);
    QMetaObject::invokeMethod(
        this, [this, url = info.requestUrl()] { emit heldBack(url); }, Qt::QueuedConnection);
}

ExternalLinkGate::ExternalLinkGate(QWidget* view, QObject* parent)
    : QObject(parent), view_(view), opener_([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    // The page view takes its input through inner widgets it makes itself,
    // so the reader's clicks are seen on the way to any of them.
    qApp->installEventFilter(this);
    clock_.start();
}

void ExternalLinkGate::Open(const QUrl& url)
{
    if (clicks_.Allows(clock_.elapsed()))
        opener_(url);
    else
        emit refused(url);
}

bool ExternalLinkGate::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonRelease && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && (widget == view_ || view_->isAncestorOf(widget)))
        clicks_.Input(clock_.elapsed());
    return false;
}

void GuardPage(QMainWindow& window, QWidget* view, ReaderPage& page, bool allowNetwork, const ReaderTexts& texts)
{
    auto* guard = new RequestGuard(allowNetwork, page.profile());
    page.profile()->setUrlRequestInterceptor(guard);

    // Both outlive the page: a page that replaces it gets the same.
    new ExternalLinkGate(view, view);
    auto* notice = new NetworkNotice(texts, &window);
    QObject::connect(guard, &RequestGuard::heldBack, notice, &NetworkNotice::HeldBack);
    GuardNextPage(window, view, page);
}

void PlaceGuardNotice(QMainWindow& window)
{
    auto* notice = window.findChild<NetworkNotice*>();
    window.addToolBarBreak(Qt::TopToolBarArea);
    window.addToolBar(Qt::TopToolBarArea, notice);
}

void GuardNextPage(QMainWindow& window, QWidget* view, ReaderPage& page)
{
    auto* gate = view->findChild<ExternalLinkGate*>(QString(), Qt::FindDirectChildrenOnly);
    page.SetExternalOpener([gate](const QUrl& url) { gate->Open(url); });
    QObject::connect(&page, &QWebEnginePage::loadStarted, window.findChild<NetworkNotice*>(), &NetworkNotice::Clear);
}

} // namespace folivo::reader
