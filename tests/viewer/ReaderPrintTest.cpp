// Printing from the reader's window, under Xvfb: the margins on paper, the
// page process a job prints in and lets go, and the print preview, driven
// through the window's real actions with the preview dialog behind its seam.

#include "WindowTestMain.h"
#include "WindowFixture.h"

#include "ui/PagePrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>

using namespace folivo;
using namespace folivo::reader;
using namespace folivo::reader::test;

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;

// A page of text from edge to edge: no margin of its own, so the text
// stands where the paper's margins end, and long enough for several sheets.
std::string LongPage()
{
    // Justified lines end at the right margin, so the largest xMax of the words measures that
    // margin as closely as the smallest xMin does the left one.
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Long</title>"
                       "<style>body { margin: 0; font: 12pt serif; text-align: justify }</style></head><body>";
    for (int i = 0; i < 120; ++i)
        html += "<p>Paragraph " + std::to_string(i) +
                " holds words enough to fill its lines from the left margin to the right margin of the sheet, and then "
                "some more of them, so that even a sheet laid across has full lines from side to side.</p>";
    return html + "</body></html>";
}

// After the last closing parenthesis come the state and then the parent: "42 (a b) S 7 ..." splits
// into S, 7 and so on, and gives 7. A process that has ended gives 0, which also stops the climb
// in Renderers.
qint64 ParentOf(const QString& pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces; the fields after it do not.
    return line.mid(line.lastIndexOf(')') + 2).split(' ').value(1).toLongLong();
}

// The page processes (the engine's renderers) this test started.
int Renderers()
{
    const qint64 self = getpid();
    int count = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // The arguments in cmdline are separated by zero bytes, which a search in a QByteArray
        // passes over. An entry without this file, or a process that ends meanwhile, is skipped.
        if (!cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("--type=renderer"))
            continue;
        // A renderer need not be a direct child, so its line of parents is climbed until it meets
        // this process. Reaching 1 or 0 means it belongs to another program, such as a second test
        // running at the same time, and it is not counted.
        for (qint64 pid = ParentOf(entry); pid > 1; pid = ParentOf(QString::number(pid)))
            if (pid == self) {
                ++count;
                break;
            }
    }
    return count;
}

// In points from the top left corner of the page, with y growing downwards, so the gap at the
// bottom is the page height less yMax. Pages count from 1.
struct Box {
    int page;
    double xMin, yMin, xMax, yMax;
};

// The size is overwritten at each page and ends as that of the last one, which is enough where all
// sheets are alike. It stays 0 if no page was read.
struct PdfWords {
    double width = 0, height = 0;
    std::vector<Box> words;
};

// The words of a PDF and where they stand, by poppler's pdftotext -bbox.
PdfWords ReadWords(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // The outcome is not looked at here: a tool that does not start leaves the output empty, so no
    // words come back and the caller's check of their number fails.
    tool.waitForFinished(60000);
    const QString xml = QString::fromUtf8(tool.readAllStandardOutput());
    PdfWords result;
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">"));
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"));
    int pageNumber = 0;
    // This relies on one tag to a line, and on a page's line coming before its words, which take
    // the number counted so far.
    for (const QString& line : xml.split(u'\n')) {
        if (const auto match = page.match(line); match.hasMatch()) {
            ++pageNumber;
            result.width = match.captured(1).toDouble();
            result.height = match.captured(2).toDouble();
        } else if (const auto match = word.match(line); match.hasMatch()) {
            result.words.push_back({pageNumber, match.captured(1).toDouble(), match.captured(2).toDouble(),
                                    match.captured(3).toDouble(), match.captured(4).toDouble()});
        }
    }
    return result;
}

// Gives 0 when no page count is found, as for a file pdfinfo cannot read, since the text of a
// failed match converts to 0.
int PdfPages(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdfinfo"), {pdf});
    tool.waitForFinished(30000);
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+([0-9]+)"));
    return pages.match(QString::fromUtf8(tool.readAllStandardOutput())).captured(1).toInt();
}

// Where the ink of the sheet a preview shows stands from the paper's edges,
// in millimetres: the sheet is the white of the picture, the ink its dark.
QMarginsF InkMarginsMm(const QImage& shot, const QSizeF& paperMm)
{
    const QImage image = shot.convertToFormat(QImage::Format_RGB32);
    QRect paper, ink;
    // Not the frame, nor the scroll bar at the right.
    for (int y = 4; y < image.height() - 4; ++y)
        for (int x = 4; x < image.width() - 24; ++x)
            if (qGray(image.pixel(x, y)) > 250)
                paper |= QRect(x, y, 1, 1);
    // Two pixels are taken off each side so that the edge of the sheet does not count as ink. If
    // no white was found, the right side now lies left of the left one and the loops below do not
    // run.
    const QRect inside = paper.adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    if (paper.isEmpty() || ink.isEmpty())
        return {};
    // The scale comes from the width and serves both directions, so the sheet must be in the
    // picture at its full width. If 210 mm span 420 pixels, one pixel is 0.5 mm, and ink 20 pixels
    // from the edge stands at 10 mm.
    const double mmPerPixel = paperMm.width() / paper.width();
    return QMarginsF((ink.left() - paper.left()) * mmPerPixel, (ink.top() - paper.top()) * mmPerPixel,
                     (paper.right() - ink.right()) * mmPerPixel, (paper.bottom() - ink.bottom()) * mmPerPixel);
}

// Searches depth first and tests an action before the menu it opens. The first match is returned,
// or null when no menu at any depth holds the name.
QAction* FindAction(const QList<QAction*>& actions, const QString& name)
{
    for (QAction* action : actions) {
        if (action->objectName() == name)
            return action;
        if (action->menu())
            if (QAction* inner = FindAction(action->menu()->actions(), name))
                return inner;
    }
    return nullptr;
}

} // namespace

class ReaderPrintTest : public QObject {
    Q_OBJECT

    folivo::test::TempDir dir_;
    std::unique_ptr<ReaderWindow> window_;

private slots:
    void initTestCase()
    {
        window_ = MakeWindow(dir_,
                             {{"long.html", LongPage()},
                              {"short.html", "<title>Short</title><p>One line."},
                              // Where it is not seen (the copy for paper), it asks and leaves.
                              {"restless.html", "<title>Restless</title><p>Restless page text.</p><script>"
                                                "if (document.visibilityState === 'hidden') { alert('hello');"
                                                " location.replace('short.html'); }"
                                                "</script>"}},
                             true);
        QVERIFY(OpenAndWait(*window_, "long.html"));
    }

    // Qt Test runs the slot of the same name once for each row. Margins of 0 and 4 mm lie under
    // the least of 10 mm and are raised to it, also on a sheet laid across; 25 mm lies above and
    // must stay as asked. The last column is what the finished signal must report as its second
    // value.
    void printToFileKeepsAtLeastOneCentimetreOnEverySide_data()
    {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::addColumn<double>("askedMm");
        QTest::addColumn<double>("expectedMm");
        QTest::addColumn<bool>("raised");
        QTest::newRow("A4, none asked") << QPageSize::A4 << QPageLayout::Portrait << 0.0 << 10.0 << true;
        QTest::newRow("A4, 4 mm asked") << QPageSize::A4 << QPageLayout::Portrait << 4.0 << 10.0 << true;
        QTest::newRow("Letter across, 4 mm") << QPageSize::Letter << QPageLayout::Landscape << 4.0 << 10.0 << true;
        QTest::newRow("A4, 25 mm kept") << QPageSize::A4 << QPageLayout::Portrait << 25.0 << 25.0 << false;
    }

    void printToFileKeepsAtLeastOneCentimetreOnEverySide()
    {
        QFETCH(QPageSize::PageSizeId, paper);
        QFETCH(QPageLayout::Orientation, orientation);
        QFETCH(double, askedMm);
        QFETCH(double, expectedMm);
        QFETCH(bool, raised);
        // As the print dialog leaves the printer for "print to file".
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString pdf = QString::fromStdString(dir_ / "margins.pdf");
        printer.setOutputFileName(pdf);
        // The last argument sets the smallest margins the layout accepts. With zeros there,
        // setMargins takes 0 and 4 mm; with larger ones it would refuse them and the case would
        // not be tested.
        QPageLayout layout(QPageSize(paper), orientation, QMarginsF(), QPageLayout::Millimeter, QMarginsF());
        layout.setMargins(QMarginsF(askedMm, askedMm, askedMm, askedMm));
        printer.setPageLayout(layout);
        // The spy must exist before the job starts, or it could miss the signal. The first value
        // tells whether the job succeeded, the second whether margins were raised.
        QSignalSpy finished(window_->Printer(), &PagePrinter::finished);
        window_->Printer()->Print(&printer);
        QVERIFY(finished.wait(kLoadTimeout));
        QVERIFY(finished.first().at(0).toBool());
        QCOMPARE(finished.first().at(1).toBool(), raised);

        const PdfWords words = ReadWords(pdf);
        // Rules out an empty or cut-off PDF before the outermost words are taken as a measure.
        QVERIFY(words.words.size() > 500);
        // 10 mm are about 28.3 points and 25 mm about 70.9.
        const double margin = expectedMm * kPointsPerMm;
        double left = 1e9, top = 1e9, right = 0, bottom = 0;
        for (const Box& box : words.words) {
            left = std::min(left, box.xMin);
            top = std::min(top, box.yMin);
            right = std::max(right, box.xMax);
            // The bottom is measured on the first sheet alone, which the text is sure to fill; the
            // other three sides are the extremes over all sheets.
            if (box.page == 1)
                bottom = std::max(bottom, box.yMax);
        }
        const QString seen = QStringLiteral("%1 x %2: left %3 top %4 right %5 bottom %6 (margin %7)")
                                 .arg(words.width)
                                 .arg(words.height)
                                 .arg(left)
                                 .arg(top)
                                 .arg(words.width - right)
                                 .arg(words.height - bottom)
                                 .arg(margin);
        // No word in the margins, and the text reaches them: the first sheet is full.
        QVERIFY2(left >= margin - 1 && left < margin + 12, qPrintable(seen));
        QVERIFY2(top >= margin - 1 && top < margin + 24, qPrintable(seen));
        QVERIFY2(words.width - right >= margin - 1 && words.width - right < margin + 24, qPrintable(seen));
        // The slack is widest here because a sheet ends with a whole line, and a gap between
        // paragraphs may come after it. With a margin of 10 mm, the space below the last word must
        // be from about 27.3 to 68.3 points.
        QVERIFY2(words.height - bottom >= margin - 1 && words.height - bottom < margin + 40, qPrintable(seen));
    }

    // A job lays the page out for paper in a renderer of its own, which ends
    // with the job; the page on screen keeps its renderer.
    void aJobPrintsInARendererThatEndsWithIt()
    {
        const qint64 shown = window_->Page()->renderProcessPid();
        // The renderer of an earlier slot's job may still be ending. The count must be down to the
        // one for the page on screen before a second can be told from it.
        QTRY_COMPARE_WITH_TIMEOUT(Renderers(), 1, 10000);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(dir_ / "renderer.pdf"));
        int duringJob = 0;
        QSignalSpy finished(window_->Printer(), &PagePrinter::finished);
        // Counted while the signal is being sent, when the job's renderer must still be there.
        // After the wait it might already be gone, and the count would say nothing.
        connect(window_->Printer(), &PagePrinter::finished, this, [&] { duringJob = Renderers(); });
        window_->Printer()->Print(&printer);
        QVERIFY(window_->Printer()->Busy());
        QVERIFY(finished.wait(kLoadTimeout));
        QVERIFY(finished.first().at(0).toBool());
        QVERIFY(!window_->Printer()->Busy());
        QCOMPARE(duringJob, 2);
        // The process ends some time after the signal, so the count is polled for up to 10
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(Renderers(), 1, 10000);
        QCOMPARE(window_->Page()->renderProcessPid(), shown);
        // The lambda refers to duringJob, a local of this slot, and would write to it after its
        // end when the next slot prints. The spy is an object of its own and keeps its connection.
        disconnect(window_->Printer(), nullptr, this, nullptr);
    }

    // The script acts only in a hidden document, so the page on screen stays quiet and just the
    // copy laid out for paper would ask and leave. If it left, the PDF would read "One line."
    // instead of the text expected below.
    void theCopyForPaperStaysOnItsPageAndAsksNothing()
    {
        QVERIFY(OpenAndWait(*window_, "restless.html"));
        QStringList asked;
        QTimer watch;
        // A message box waits for an answer and could hold up the job. Noting its text and closing
        // it lets the job go on, so the slot fails on the list of texts and not on a timeout.
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    asked.push_back(box->text());
                    box->close();
                }
        });
        watch.start(50);
        const QString pdf = QString::fromStdString(dir_ / "restless.pdf");
        QSignalSpy finished(window_->Printer(), &PagePrinter::finished);
        window_->Printer()->PrintToPdf(pdf, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QVERIFY(finished.wait(kLoadTimeout));
        QVERIFY(finished.first().at(0).toBool());
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // Line breaks and the form feed pdftotext puts after a page become single spaces or are
        // trimmed, which leaves the bare sentence to compare.
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QCOMPARE(printed, QStringLiteral("Restless page text."));
        QCOMPARE(asked, QStringList());
        QCOMPARE(window_->CurrentPath(), std::string("restless.html"));
        QVERIFY(OpenAndWait(*window_, "long.html"));
    }

    void printPreviewShowsTheSheetsPrintingMakes()
    {
        // Where Print is: the Book menu and the page menu.
        QAction* preview = FindAction(window_->menuBar()->actions(), QStringLiteral("actionPrintPreview"));
        QVERIFY(preview);
        QCOMPARE(preview->text(), QStringLiteral("Print Preview..."));
        std::unique_ptr<QMenu> pageMenu(window_->CreatePageMenu(window_.get()));
        // Both menus must hold the very same action, not two that share a name.
        QCOMPARE(FindAction(pageMenu->actions(), QStringLiteral("actionPrintPreview")), preview);

        // No PDF has -1 pages, so the last comparison fails if the runner never gets to count the
        // sheets.
        int sheets = -1;
        QString title;
        QMarginsF margins;
        // The runner takes the place of running the dialog and is done when trigger() returns,
        // which is why the title and margins can be checked straight after it.
        window_->SetPreviewRunner([&](QPrintPreviewDialog& dialog) {
            dialog.resize(900, 700);
            dialog.show();
            auto* widget = dialog.findChild<QPrintPreviewWidget*>();
            // The sheets arrive while events are handled, so they are waited for. On a timeout the
            // macro leaves only this lambda, not the slot.
            QTRY_VERIFY_WITH_TIMEOUT(widget && widget->pageCount() > 0, kLoadTimeout);
            sheets = widget->pageCount();
            title = dialog.windowTitle();
            // InkMarginsMm needs the edges of the sheet in the picture, so the whole sheet is
            // fitted in, and the wait lets it be drawn at the new size before the grab.
            widget->fitInView();
            QTest::qWait(300);
            margins = InkMarginsMm(widget->grab().toImage(), dialog.printer()->paperRect(QPrinter::Millimeter).size());
            Screenshot(QStringLiteral("reader-print-preview.png"));
            dialog.reject();
        });
        preview->trigger();
        QCOMPARE(title, QStringLiteral("Print Preview"));
        // The text stands within the margins of the first sheet and fills its width.
        const QString seen = QStringLiteral("left %1 top %2 right %3 bottom %4 mm")
                                 .arg(margins.left())
                                 .arg(margins.top())
                                 .arg(margins.right())
                                 .arg(margins.bottom());
        // The scaled-down picture is coarse, hence 1.5 mm of tolerance below. The limit above
        // shows that the text fills the width: for a least margin of 10 mm, each side must lie
        // between 8.5 and 16 mm.
        for (const qreal side : {margins.left(), margins.top(), margins.right()})
            QVERIFY2(side > PagePrinter::kLeastMarginMm - 1.5 && side < PagePrinter::kLeastMarginMm + 6,
                     qPrintable(seen));
        // Only a lower limit, as the last line of a sheet may end well above the margin.
        QVERIFY2(margins.bottom() > PagePrinter::kLeastMarginMm - 1.5, qPrintable(seen));
        QVERIFY(!window_->Printer()->Busy());

        // The same sheets as a PDF of the page with the printer the preview had.
        QPrinter printer(QPrinter::HighResolution);
        // A fresh printer has the default paper, and its margins are raised by the rule the
        // printing code offers. Other paper or margins would break the lines elsewhere and could
        // change the number of sheets.
        printer.setPageLayout(PagePrinter::WithLeastMargins(printer.pageLayout()));
        const QString pdf = QString::fromStdString(dir_ / "preview.pdf");
        QSignalSpy finished(window_->Printer(), &PagePrinter::finished);
        window_->Printer()->PrintToPdf(pdf, printer.pageLayout());
        QVERIFY(finished.wait(kLoadTimeout));
        // This also fails on 0, so a PDF that cannot be read does not get as far as the
        // comparison.
        QVERIFY(PdfPages(pdf) > 2);
        QCOMPARE(sheets, PdfPages(pdf));
    }

    void aBookThatDoesNotAllowPrintingOffersNoPreview()
    {
        folivo::test::TempDir dir;
        auto window = MakeWindow(dir, {{"index.html", "<title>Home</title><p>Home."}}, false);
        // The action must be absent from the menus, not merely disabled, since FindAction would
        // find a disabled one too.
        QVERIFY(!FindAction(window->menuBar()->actions(), QStringLiteral("actionPrintPreview")));
        // Declared after the window, so the menu is destroyed first. In the other order, a window
        // that is the menu's parent would delete it, and this pointer would delete it again.
        std::unique_ptr<QMenu> pageMenu(window->CreatePageMenu(window.get()));
        QVERIFY(!FindAction(pageMenu->actions(), QStringLiteral("actionPrintPreview")));
        QVERIFY(!FindAction(pageMenu->actions(), QStringLiteral("actionPrint")));
    }

    // The window goes while the test run is still under way, ahead of the directory that holds its
    // book.
    void cleanupTestCase() { window_.reset(); }
};

int main(int argc, char* argv[]) { return folivo::reader::test::RunWindowSuite<ReaderPrintTest>(argc, argv); }

#include "ReaderPrintTest.moc"
