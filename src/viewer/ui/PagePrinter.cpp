#include "ui/PagePrinter.h"

#include "reading/BookUrl.h"

#include <QBuffer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPaintEngine>
#include <QPrinter>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

namespace folivo::reader {

namespace {

// The page a copy for paper is loaded in. It stays on its page: a script
// that navigates away (or a refresh) would print another page than the one
// asked for. It asks nothing (the page on screen asked its questions when
// it loaded) and opens nothing outside the book; what it requests is kept
// in by the profile's guard as for the page on screen.
class CopyPage final : public QWebEnginePage {
public:
    CopyPage(QWebEngineProfile* profile, const QUrl& page, QObject* parent)
        : QWebEnginePage(profile, parent), page_(page.adjusted(QUrl::RemoveFragment))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            return url.adjusted(QUrl::RemoveFragment) == page_;
        return url.scheme() == QLatin1String(kBookScheme.data(), qsizetype(kBookScheme.size())) ||
               url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data");
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

private:
    QUrl page_;
};

// Paints the sheets of the engine's PDF on the printer, each over its whole
// paper (the sheets have their margins in them already), one picture at a
// time at the printer's resolution.
bool PaintSheets(const QByteArray& pdf, QPrinter* printer)
{
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() == QPdfDocument::Status::Loading) {
        QEventLoop loop;
        QObject::connect(&document, &QPdfDocument::statusChanged, &loop, [&](QPdfDocument::Status status) {
            if (status != QPdfDocument::Status::Loading)
                loop.quit();
        });
        loop.exec();
    }
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        return false;

    // The painter starts where the margins end (the preview places its
    // pages so too): each sheet is drawn from the paper's corner.
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF target(paper.topLeft() - printer->pageRect(QPrinter::DevicePixel).topLeft(), paper.size());
    QPainter painter;
    bool ok = painter.begin(printer);
    for (int sheet = 0; ok && sheet < document.pageCount(); ++sheet) {
        if (sheet > 0)
            ok = printer->newPage();
        const QImage picture = document.render(sheet, target.size().toSize());
        ok = ok && !picture.isNull();
        if (ok)
            painter.drawImage(target, picture);
    }
    if (painter.isActive())
        ok = painter.end() && ok;
    return ok;
}

} // namespace

PagePrinter::PagePrinter(QWebEngineView* view, PageSetUp setUp, QObject* parent)
    : QObject(parent), view_(view), setUp_(std::move(setUp))
{
    loadTimeout_.setSingleShot(true);
    loadTimeout_.setInterval(kCopyLoadMs);
    connect(&loadTimeout_, &QTimer::timeout, this, [this] { Done(false); });
}

PagePrinter::~PagePrinter() { delete copy_; }

QPageLayout PagePrinter::WithLeastMargins(const QPageLayout& layout, bool* raised)
{
    QPageLayout result = layout;
    const QMarginsF asked = layout.margins(QPageLayout::Millimeter);
    const auto least = [](qreal mm) { return std::max(mm, qreal(kLeastMarginMm)); };
    const QMarginsF margins(least(asked.left()), least(asked.top()), least(asked.right()), least(asked.bottom()));
    if (raised)
        *raised = margins != asked;
    if (margins != asked) {
        // The page layout keeps margins within what its paper allows: the
        // minimum margins go first, or a wider margin would be refused.
        result.setUnits(QPageLayout::Millimeter);
        result.setMinimumMargins(QMarginsF());
        result.setMargins(margins);
    }
    return result;
}

void PagePrinter::WithCopy(std::function<void(QWebEngineView* copy)> print)
{
    // A view that is never shown: the engine prints from it, and it goes,
    // with its renderer, when the job ends.
    copy_ = new QWebEngineView();
    copy_->setAttribute(Qt::WA_DontShowOnScreen);
    auto* page = new CopyPage(view_->page()->profile(), view_->url(), copy_);
    setUp_(*page);
    copy_->setPage(page);
    // A script of the page may start a navigation while it loads; it is
    // refused, and the engine may then report that load in place of the
    // page's own. So any end of a load asks the page whether it is itself
    // and complete.
    print_ = std::move(print);
    target_ = view_->url().adjusted(QUrl::RemoveFragment);
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& loading) {
        if (!copy_ || !loadTimeout_.isActive() || loading.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        if (loading.status() == QWebEngineLoadingInfo::LoadFailedStatus &&
            loading.url().adjusted(QUrl::RemoveFragment) == target_)
            Done(false);
        else
            PrintWhenComplete();
    });
    connect(page, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString&, bool ok) { Done(ok); });
    loadTimeout_.start();
    copy_->load(view_->url());
}

void PagePrinter::PrintWhenComplete()
{
    const QPointer<QWebEngineView> copy = copy_;
    copy->page()->runJavaScript(QStringLiteral("document.readyState === 'complete' ? location.href : ''"),
                                QWebEngineScript::ApplicationWorld, [this, copy](const QVariant& answer) {
                                    if (!copy || copy != copy_ || !loadTimeout_.isActive())
                                        return;
                                    const QString href = answer.toString();
                                    if (!href.isEmpty() && QUrl(href).adjusted(QUrl::RemoveFragment) == target_) {
                                        loadTimeout_.stop();
                                        print_(copy_);
                                    } else if (href.isEmpty()) {
                                        QTimer::singleShot(kCompleteAskMs, this, [this, copy] {
                                            if (copy && copy == copy_ && loadTimeout_.isActive())
                                                PrintWhenComplete();
                                        });
                                    }
                                });
}

void PagePrinter::PrintToPdf(const QString& path, const QPageLayout& layout, const QPageRanges& ranges)
{
    if (Busy())
        return;
    const QPageLayout paper = WithLeastMargins(layout, &marginsRaised_);
    WithCopy([path, paper, ranges](QWebEngineView* copy) { copy->page()->printToPdf(path, paper, ranges); });
}

void PagePrinter::Print(QPrinter* printer)
{
    if (Busy())
        return;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        PrintToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
    PrintOnPaper(printer);
}

void PagePrinter::PrintOnPaper(QPrinter* printer)
{
    if (printer->resolution() > kPrinterDpi)
        printer->setResolution(kPrinterDpi);
    printer->setPageLayout(WithLeastMargins(printer->pageLayout(), &marginsRaised_));
    WithCopy([this, printer](QWebEngineView* copy) {
        copy->page()->printToPdf(
            [this, copy = QPointer<QWebEngineView>(copy), printer](const QByteArray& pdf) {
                if (copy && copy == copy_)
                    Done(!pdf.isEmpty() && PaintSheets(pdf, printer));
            },
            printer->pageLayout(), printer->pageRanges());
    });
}

bool PagePrinter::Paint(QPrinter* printer)
{
    if (Busy())
        return false;
    bool result = false;
    QEventLoop loop;
    const QMetaObject::Connection done = connect(this, &PagePrinter::finished, &loop, [&](bool ok) {
        result = ok;
        loop.quit();
    });
    // The preview's own Print asks here too, with the printer itself: a PDF
    // file is then written the PDF way, as from the print dialog.
    const QPaintEngine* engine = printer->paintEngine();
    if (engine && engine->type() == QPaintEngine::Pdf && printer->outputFormat() == QPrinter::PdfFormat &&
        !printer->outputFileName().isEmpty())
        PrintToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
    else
        PrintOnPaper(printer);
    if (Busy())
        loop.exec();
    disconnect(done);
    return result;
}

void PagePrinter::Done(bool ok)
{
    if (!copy_)
        return;
    loadTimeout_.stop();
    // Not deleted at once: the engine is still in the call that said it is done.
    copy_->deleteLater();
    copy_ = nullptr;
    emit finished(ok, marginsRaised_);
}

} // namespace folivo::reader
