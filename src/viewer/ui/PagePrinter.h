#pragma once

#include <QObject>
#include <QPageLayout>
#include <QPageRanges>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <functional>

class QPrinter;
class QWebEnginePage;

namespace folivo::reader {

// Prints the page shown through the page engine's own print path, so that a
// PDF holds the page's text as text.
//
// Laying a page out for paper costs its renderer memory in proportion to the
// pages printed (some 800 MB for the 150 sheets of a big index), and a
// renderer keeps it for as long as it lives. So every job prints a fresh copy
// of the page, loaded in a page and renderer of its own that end with the
// job; the page on screen, its place and its search marks are left alone
// (the copy has no marks, so none reach the paper).
class PagePrinter final : public QObject {
    Q_OBJECT
public:
    // Sets up the page a copy is loaded in as the view's own page is (its
    // scripts and settings).
    using PageSetUp = std::function<void(QWebEnginePage& page)>;

    PagePrinter(QWebEngineView* view, PageSetUp setUp, QObject* parent = nullptr);
    ~PagePrinter() override;

    // Writes the page as a PDF file.
    void PrintToPdf(const QString& path, const QPageLayout& layout, const QPageRanges& ranges = {});
    // Prints to what the print dialog chose: "print to file" goes the PDF way
    // above; a printer gets the engine's pages at no more than 300 dpi. The
    // printer must live until finished().
    void Print(QPrinter* printer);
    // Paints the pages on `printer` as a paper printer gets them and returns
    // once they are painted (the print preview asks for its pages so).
    bool Paint(QPrinter* printer);
    bool Busy() const { return copy_ != nullptr; }

    // Dots per inch a paper printer gets pages at: enough for print, far
    // below the 1200 dpi a "high resolution" printer asks for.
    static constexpr int kPrinterDpi = 300;
    // The least margin on every side of the paper, in millimetres: less
    // cuts text off on many printers and leaves no room to hold the sheet.
    static constexpr double kLeastMarginMm = 10;
    // How long a copy may take to load before the job is given up.
    static constexpr int kCopyLoadMs = 60000;
    // How often a copy still loading is asked again whether it is complete.
    static constexpr int kCompleteAskMs = 100;

    // `layout` with every margin at least kLeastMarginMm; `raised` says
    // whether one had to be.
    static QPageLayout WithLeastMargins(const QPageLayout& layout, bool* raised = nullptr);

signals:
    // `marginsRaised`: the margins asked for were below kLeastMarginMm and
    // the job had them at that.
    void finished(bool ok, bool marginsRaised = false);

private:
    // Loads the copy of the page shown, then runs `print` with its view.
    void WithCopy(std::function<void(QWebEngineView* copy)> print);
    // Prints once the copy is its page, loaded to the end.
    void PrintWhenComplete();
    // The raster way, for paper and the preview: the engine's PDF, painted
    // sheet by sheet.
    void PrintOnPaper(QPrinter* printer);
    void Done(bool ok);

    QWebEngineView* view_;
    PageSetUp setUp_;
    QPointer<QWebEngineView> copy_;
    QTimer loadTimeout_;
    QUrl target_; // the page the copy is of
    std::function<void(QWebEngineView* copy)> print_;
    bool marginsRaised_ = false;
};

} // namespace folivo::reader
