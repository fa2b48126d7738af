#pragma once

#include "reading/ClickWindow.h"

#include <QElapsedTimer>
#include <QObject>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

class QMainWindow;
class QWidget;

namespace folivo::reader {

class DiskRequestGuard;
class ReaderPage;
class ReaderTexts;

// Every request the page view makes passes here. Files of the disk and
// resource schemes are always refused; when the book does not allow the
// network, so is everything else that does not come from the book itself
// (pictures, frames, scripts, fetch and XMLHttpRequest to the web), and
// each such request is reported so the reader can be told.
class RequestGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    RequestGuard(bool allowNetwork, QObject* parent = nullptr);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
    bool AllowsNetwork() const { return allowNetwork_; }

signals:
    // Queued, so it reaches the window's thread whichever thread asked.
    void heldBack(const QUrl& url);

private:
    DiskRequestGuard* disk_;
    bool allowNetwork_;
};

// Lets a page send the reader to the system's browser or mail program only
// right after the reader clicked or pressed a key in the page: a script of
// the book that sends itself elsewhere on its own (location, window.open,
// a refresh) goes nowhere.
class ExternalLinkGate final : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void(const QUrl&)>;

    ExternalLinkGate(QWidget* view, QObject* parent = nullptr);
    // Who finally opens an allowed link (the desktop's handler by default).
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    void Open(const QUrl& url);

signals:
    void refused(const QUrl& url);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* view_;
    QElapsedTimer clock_;
    ClickWindow clicks_;
    Opener opener_;
};

// Puts the guards on a reader window's page: the request guard on its
// profile, the link gate between the page and the desktop, and a notice bar
// that says when remote content was held back. Before the page loads
// anything; the bar takes its place in the window with PlaceGuardNotice.
void GuardPage(QMainWindow& window, QWidget* view, ReaderPage& page, bool allowNetwork, const ReaderTexts& texts);
// Puts the notice bar in a row of its own below the toolbars added so far.
void PlaceGuardNotice(QMainWindow& window);
// Puts the same link gate and notice bar on a page that replaces the first
// in the view (see PageWatchdog).
void GuardNextPage(QMainWindow& window, QWidget* view, ReaderPage& page);

} // namespace folivo::reader
