#pragma once

#include "ui/PageDialogs.h"

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

#include <functional>

namespace folivo::reader {

// The page of the reader's view. Navigations inside the book stay here;
// links to the web and to mail go to the system's programs; everything else
// (files of the disk, unknown schemes) is refused.
class ReaderPage final : public QWebEnginePage {
    Q_OBJECT
public:
    using ExternalOpener = std::function<void(const QUrl&)>;
    // Answers the page's own dialogs (see PageDialogs); true where accepted.
    using DialogHandler = std::function<bool(PageDialog& dialog)>;

    explicit ReaderPage(QWebEngineProfile* profile, QObject* parent = nullptr);

    // Who opens links that leave the book (the system's browser or mail
    // program by default; tests put a recorder here).
    void SetExternalOpener(ExternalOpener opener) { opener_ = std::move(opener); }
    // A link that asked for a new window: book pages open here, others leave.
    void OpenFromNewWindow(const QUrl& url);
    // Who answers the page's alert(), confirm() and prompt(); without one
    // they are answered as if dismissed.
    void SetDialogHandler(DialogHandler handler) { dialogs_ = std::move(handler); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    // The pages' console output is the author's matter, not the reader's.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    void javaScriptAlert(const QUrl& origin, const QString& text) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& text) override;
    bool javaScriptPrompt(const QUrl& origin, const QString& text, const QString& value, QString* answer) override;

private:
    bool Ask(PageDialog dialog, QString* answer = nullptr);

    ExternalOpener opener_;
    DialogHandler dialogs_;
};

// Keeps every request of the page view away from the disk: files of the
// disk and resource schemes are blocked for pages and their parts alike.
class DiskRequestGuard final : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;
};

} // namespace folivo::reader
