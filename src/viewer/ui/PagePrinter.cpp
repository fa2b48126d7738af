#include "ui/PagePrinter.h"

#include <QPrinter>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace folivo::reader {

namespace {

// A style that makes the search marks look like the text around them while
// printing; the marks stay, so showing them again needs no new search.
constexpr auto kHideMarks = R"JS((function () {
  if (!document.documentElement || document.getElementById('folivo-print-plain')) return 0;
  const style = document.createElement('style');
  style.id = 'folivo-print-plain';
  style.textContent = 'mark.folivo-hit { background: none !important; color: inherit !important; }';
  (document.head || document.documentElement).appendChild(style);
  return 1;
})())JS";

constexpr auto kShowMarks = R"JS((function () {
  const style = document.getElementById('folivo-print-plain');
  if (style) style.remove();
  return 1;
})())JS";

} // namespace

PagePrinter::PagePrinter(QWebEngineView* view, QObject* parent) : QObject(parent), view_(view)
{
    connect(view_->page(), &QWebEnginePage::pdfPrintingFinished, this, [this](const QString&, bool ok) { Done(ok); });
    connect(view_, &QWebEngineView::printFinished, this, &PagePrinter::Done);
}

void PagePrinter::WithMarksHidden(std::function<void()> print)
{
    busy_ = true;
    view_->page()->runJavaScript(QString::fromLatin1(kHideMarks), QWebEngineScript::ApplicationWorld,
                                 [this, print = std::move(print)](const QVariant& hidden) {
                                     // No answer at all: the page is going, and nothing is printed.
                                     if (!hidden.isValid()) {
                                         busy_ = false;
                                         return;
                                     }
                                     print();
                                 });
}

void PagePrinter::PrintToPdf(const QString& path, const QPageLayout& layout, const QPageRanges& ranges)
{
    if (busy_)
        return;
    WithMarksHidden([this, path, layout, ranges] { view_->page()->printToPdf(path, layout, ranges); });
}

void PagePrinter::Print(QPrinter* printer)
{
    if (busy_)
        return;
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        PrintToPdf(printer->outputFileName(), printer->pageLayout(), printer->pageRanges());
        return;
    }
    if (printer->resolution() > kPrinterDpi)
        printer->setResolution(kPrinterDpi);
    WithMarksHidden([this, printer] { view_->print(printer); });
}

void PagePrinter::Done(bool ok)
{
    if (!busy_)
        return;
    busy_ = false;
    view_->page()->runJavaScript(QString::fromLatin1(kShowMarks), QWebEngineScript::ApplicationWorld);
    emit finished(ok);
}

} // namespace folivo::reader
