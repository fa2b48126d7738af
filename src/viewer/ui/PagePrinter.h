#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QString>

#include <functional>

class QPrinter;
class QWebEngineView;

namespace folivo::reader {

// Prints the page shown through the page engine's own print path, so that a
// PDF holds the page's text as text. The reader's search marks are hidden
// for the print and shown again after it.
class PagePrinter final : public QObject {
    Q_OBJECT
public:
    explicit PagePrinter(QWebEngineView* view, QObject* parent = nullptr);

    // Writes the page as a PDF file.
    void PrintToPdf(const QString& path, const QPageLayout& layout, const QPageRanges& ranges = {});
    // Prints to what the print dialog chose: "print to file" goes the PDF way
    // above; a printer gets the engine's pages at no more than 300 dpi. The
    // printer must live until finished().
    void Print(QPrinter* printer);
    bool Busy() const { return busy_; }

    // Dots per inch a paper printer gets pages at: enough for print, far
    // below the 1200 dpi a "high resolution" printer asks for.
    static constexpr int kPrinterDpi = 300;

signals:
    void finished(bool ok);

private:
    // Runs `print` once the marks are hidden.
    void WithMarksHidden(std::function<void()> print);
    void Done(bool ok);

    QWebEngineView* view_;
    bool busy_ = false;
};

} // namespace folivo::reader
