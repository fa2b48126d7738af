#include "ui/ReaderPage.h"

#include "reading/BookUrl.h"

#include <QDesktopServices>
#include <QWebEngineNewWindowRequest>

namespace folivo::reader {

namespace {

LinkTarget TargetOf(const QUrl& url) { return ClassifyLinkScheme(url.scheme().toLower().toStdString()); }

} // namespace

ReaderPage::ReaderPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent), opener_([](const QUrl& url) { QDesktopServices::openUrl(url); })
{
    // A link that asks for a new window opens in this one (the request is
    // left unanswered, so no window appears).
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest& request) { OpenFromNewWindow(request.requestedUrl()); });
}

void ReaderPage::OpenFromNewWindow(const QUrl& url)
{
    switch (TargetOf(url)) {
    case LinkTarget::Book: load(url); break;
    case LinkTarget::External: opener_(url); break;
    case LinkTarget::Refused: break;
    }
}

bool ReaderPage::Ask(PageDialog dialog, QString* answer)
{
    if (!dialogs_ || !dialogs_(dialog))
        return false;
    if (answer)
        *answer = dialog.value;
    return true;
}

void ReaderPage::javaScriptAlert(const QUrl&, const QString& text) { Ask({PageDialog::Kind::Alert, text, {}}); }

bool ReaderPage::javaScriptConfirm(const QUrl&, const QString& text)
{
    return Ask({PageDialog::Kind::Confirm, text, {}});
}

bool ReaderPage::javaScriptPrompt(const QUrl&, const QString& text, const QString& value, QString* answer)
{
    return Ask({PageDialog::Kind::Prompt, text, value}, answer);
}

bool ReaderPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    switch (TargetOf(url)) {
    case LinkTarget::Book: return true;
    case LinkTarget::External:
        // A frame of a book page may show a web page; what the reader clicks
        // or where the whole page would go opens outside.
        if (isMainFrame || type == NavigationTypeLinkClicked) {
            opener_(url);
            return false;
        }
        return true;
    case LinkTarget::Refused: return false;
    }
    return false;
}

void DiskRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QString scheme = info.requestUrl().scheme().toLower();
    if (scheme == u"file" || scheme == u"qrc")
        info.block(true);
}

} // namespace folivo::reader
