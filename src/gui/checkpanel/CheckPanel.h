#pragma once

#include "check/BookCheck.h"

#include <QDialog>
#include <QRect>
#include <QSize>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace folivo {
class TMultiLang;
}

namespace folivo::gui {

// The findings of a book check, grouped by kind, with the counts above them.
// Check Book shows it beside the main window with Close; before a compile it
// is modal, with "Compile Anyway" (accept) and "Cancel" (reject), and so
// before an EPUB or a web help, with "Publish Anyway". A double
// click on a finding asks the main window to show where it points.
class TfrmCheck : public QDialog {
    Q_OBJECT
public:
    enum class Mode { CheckBook, BeforeCompile, BeforePublish };

    TfrmCheck(const TMultiLang& lang, Mode mode, QWidget* parent = nullptr);

    // The check is running: a busy bar, no findings.
    void ShowBusy();
    void ShowReport(CheckReport report);
    // The check itself failed (not what it found).
    void ShowFailure(const QString& message);
    // The program speaks another language now: every text of the panel,
    // the findings of its report too, is said afresh.
    void Retranslate();

    // Moves the panel beside the window, so that the file list and the
    // table of contents it points into stay in sight: on the side of the
    // screen with more room, as high as the window; below it when neither
    // side has room; else into the screen's lower right corner.
    void PlaceBeside(const QWidget* window);
    // Where, for a window's frame, the panel's wanted size and the screen.
    static QRect BesideRect(const QRect& window, const QSize& wanted, const QRect& screen);
    // The least a panel beside (or below) the window is given.
    static constexpr QSize kMinimumSide {360, 240};

    const CheckReport& Report() const { return report_; }
    QTreeWidget* Findings() const { return tvlFindings_; }
    // The finding a row of the list shows (a page row under a grouped
    // finding: that finding); nullptr for a group heading.
    const Finding* FindingOf(const QTreeWidgetItem* item) const;

signals:
    void findingActivated(const folivo::Finding& finding);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString Tr(const char* english) const;
    void ShowTexts();
    // The finding's message in the author's language.
    QString Said(const Finding& finding) const;
    QString KindTitle(FindingKind kind) const;
    QString CountsText() const;
    void AddFinding(QTreeWidgetItem* group, size_t index);
    void ItemActivated(QTreeWidgetItem* item);

    enum class Showing { Busy, Report, Failure };

    const TMultiLang& lang_;
    const Mode mode_;
    Showing showing_ = Showing::Busy;
    CheckReport report_;
    QLabel* lblCounts_;
    QProgressBar* proBusy_;
    QTreeWidget* tvlFindings_;
};

} // namespace folivo::gui
