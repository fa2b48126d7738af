/*
 * Shows the outcome of a book check as a dialog with a line of counts above a tree of findings. It
 * is in one of three states, busy, failure or report, and ShowBusy, ShowFailure and ShowReport
 * each set the state, the stored report, the tree, the label, the progress bar and the cursor
 * together. Tree rows hold indexes into report_, so the rows and the report must be replaced as a
 * pair. An activated row is led back through FindingOf to its finding, which goes out by the
 * findingActivated signal. PlaceBeside sets the dialog next to another window before it is shown.
 */
#include "checkpanel/CheckPanel.h"

#include "localization/MultiLang.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace folivo::gui {

namespace {

// The values are the tree's column numbers: the column count, the header labels and the text lists
// of new rows must keep to this order.
enum Column { PageColumn, ReferenceColumn, MessageColumn };
// On a group heading this role holds the finding kind; on the rows below it, the index into
// report_.Findings. FindingOf tells the two apart by whether the row has a parent.
constexpr int kFindingRole = Qt::UserRole;
// On a row under a grouped finding: which of its places (-1: the row that
// counts the pages not listed).
constexpr int kPlaceRole = Qt::UserRole + 1;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Notice and Info share the last icon, just as CountsText adds them up as notices.
QIcon SeverityIcon(const QStyle* style, Severity level)
{
    switch (level) {
    case Severity::Error: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case Severity::Warning: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    default: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    }
}

} // namespace

TfrmCheck::TfrmCheck(const TMultiLang& lang, Mode mode, QWidget* parent) : QDialog(parent), lang_(lang), mode_(mode)
{
    setObjectName(QStringLiteral("TfrmCheck"));
    setSizeGripEnabled(true);
    resize(720, 420);

    lblCounts_ = new QLabel(this);
    lblCounts_->setObjectName(QStringLiteral("lblCounts"));
    lblCounts_->setWordWrap(true);
    // Room for the counts on two lines, as a panel beside a window is narrow
    // (a wrapped label is otherwise given the height of one).
    lblCounts_->setMinimumHeight(2 * lblCounts_->fontMetrics().lineSpacing() + 4);
    lblCounts_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    proBusy_ = new QProgressBar(this);
    proBusy_->setObjectName(QStringLiteral("proBusy"));
    proBusy_->setRange(0, 0); // a check has no known length
    proBusy_->setTextVisible(false);
    proBusy_->setMaximumHeight(8);

    tvlFindings_ = new QTreeWidget(this);
    tvlFindings_->setObjectName(QStringLiteral("tvlFindings"));
    tvlFindings_->setColumnCount(3);
    tvlFindings_->setRootIsDecorated(true);
    tvlFindings_->setUniformRowHeights(true);
    tvlFindings_->setAlternatingRowColors(true);
    // A double click activates the row; it must not open or close it as well.
    tvlFindings_->setExpandsOnDoubleClick(false);
    tvlFindings_->header()->setStretchLastSection(true);
    connect(tvlFindings_, &QTreeWidget::itemActivated, this, &TfrmCheck::ItemActivated);

    auto* buttons = new QDialogButtonBox(this);
    buttons->setObjectName(QStringLiteral("pnlButtons"));
    if (mode != Mode::CheckBook) {
        QPushButton* anyway = buttons->addButton(QString(), QDialogButtonBox::AcceptRole);
        // ShowTexts finds the buttons by their object names to give them their text, so the names
        // here and there must match.
        anyway->setObjectName(QStringLiteral("btnCompileAnyway"));
        QPushButton* cancel = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("btnCancel"));
        // A stray Enter must not compile a book the check found broken.
        anyway->setAutoDefault(false);
        cancel->setDefault(true);
    } else {
        QPushButton* close = buttons->addButton(QString(), QDialogButtonBox::RejectRole);
        close->setObjectName(QStringLiteral("btnClose"));
    }
    // exec() then returns Accepted or Rejected, which CheckCommand::BeforeCompile reads as going
    // on or not.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCounts_);
    layout->addWidget(proBusy_);
    layout->addWidget(tvlFindings_, 1);
    layout->addWidget(buttons);
    // Both calls work on the widgets made above, so they come last. The panel starts out busy
    // until a report or failure is put on it.
    ShowTexts();
    ShowBusy();
}

// Sets the texts that do not depend on the state; Retranslate calls it again and then renews those
// that do.
void TfrmCheck::ShowTexts()
{
    setWindowTitle(Tr("Check Book"));
    tvlFindings_->setHeaderLabels({Tr("Page"), Tr("Reference"), Tr("Message")});
    tvlFindings_->setToolTip(Tr("Double-click a finding to show its file or contents entry"));
    // A button the mode did not create is passed over, so the calls below can name all three
    // buttons whatever the mode.
    const auto button = [this](const char* name, const char* text, const char* tip) {
        if (auto* b = findChild<QPushButton*>(QLatin1String(name))) {
            b->setText(Tr(text));
            b->setToolTip(tip ? Tr(tip) : QString());
        }
    };
    if (mode_ == Mode::BeforePublish) {
        button("btnCompileAnyway", "Publish &Anyway", "Publish the book with the problems listed here");
        button("btnCancel", "&Cancel", "Publish nothing, so that the problems can be mended first");
    } else {
        button("btnCompileAnyway", "Compile &Anyway", "Build the book with the problems listed here");
        button("btnCancel", "&Cancel", "Build nothing, so that the problems can be mended first");
    }
    button("btnClose", "&Close", nullptr);
}

// A report is shown afresh, since its rows hold translated text. Moving report_ into ShowReport is
// sound because the parameter is a separate object, moved back into report_ there. The rebuild
// closes the page lists the author had opened and drops the selection.
void TfrmCheck::Retranslate()
{
    ShowTexts();
    // A failure is the core's own words, said as they came.
    if (showing_ == Showing::Busy)
        lblCounts_->setText(Tr("Checking the book..."));
    else if (showing_ == Showing::Report)
        ShowReport(std::move(report_));
}

void TfrmCheck::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The message says most: it keeps the larger part of a narrow panel.
    const int width = tvlFindings_->viewport()->width();
    // Both widths follow the viewport within limits, and the stretched last column takes the rest:
    // 500 pixels give 150 and 100 and leave 250 for the message; 1000 give 220 and 180, both at
    // their upper limit, and leave 600.
    tvlFindings_->setColumnWidth(PageColumn, std::clamp(width * 3 / 10, 120, 220));
    tvlFindings_->setColumnWidth(ReferenceColumn, std::clamp(width / 5, 80, 180));
}

QString TfrmCheck::Tr(const char* english) const { return Q(lang_.Translate(english)); }

// Put into words anew on each call, so that a rebuilt tree follows the language now in use.
QString TfrmCheck::Said(const Finding& finding) const
{
    return Q(SayMessage(finding.Text, [this](std::string_view key) { return lang_.Translate(key); }));
}

void TfrmCheck::ShowBusy()
{
    showing_ = Showing::Busy;
    // Emptied along with the tree: no row may be left whose index points into a report that is
    // gone.
    report_ = {};
    tvlFindings_->clear();
    lblCounts_->setText(Tr("Checking the book..."));
    proBusy_->show();
    // Set on this dialog alone; ShowFailure and ShowReport take it away again.
    setCursor(Qt::BusyCursor);
}

// `message` is shown as given. The label is the only place that keeps it, and the Failure state is
// what stops Retranslate from overwriting it.
void TfrmCheck::ShowFailure(const QString& message)
{
    showing_ = Showing::Failure;
    report_ = {};
    tvlFindings_->clear();
    lblCounts_->setText(message);
    proBusy_->hide();
    unsetCursor();
}

// Takes the report by value, so a caller may hand over a copy and keep its own, or move it in.
void TfrmCheck::ShowReport(CheckReport report)
{
    showing_ = Showing::Report;
    // Must come before CountsText and AddFinding, which read report_ rather than the parameter.
    report_ = std::move(report);
    tvlFindings_->clear();
    proBusy_->hide();
    unsetCursor();
    lblCounts_->setText(CountsText());

    // The report comes grouped by kind; a heading opens each group.
    QTreeWidgetItem* group = nullptr;
    size_t inGroup = 0;
    // The number of findings is known only when the group ends, so it is added to the title then:
    // "Start page" with two findings becomes "Start page (2)". Before the first group there is
    // nothing to close.
    const auto closeGroup = [&] {
        if (group)
            group->setText(PageColumn, QStringLiteral("%1 (%2)").arg(group->text(PageColumn)).arg(inGroup));
    };
    // A heading opens wherever the kind differs from the one stored on the current heading. A kind
    // that came back after another would get a second heading, so the order of the findings
    // matters here.
    for (size_t i = 0; i < report_.Findings.size(); ++i) {
        const Finding& finding = report_.Findings[i];
        if (!group || group->data(PageColumn, kFindingRole).toInt() != int(finding.Kind)) {
            closeGroup();
            group = new QTreeWidgetItem(tvlFindings_, {KindTitle(finding.Kind)});
            group->setData(PageColumn, kFindingRole, int(finding.Kind));
            group->setFirstColumnSpanned(true);
            QFont bold = group->font(PageColumn);
            bold.setBold(true);
            group->setFont(PageColumn, bold);
            inGroup = 0;
        }
        AddFinding(group, i);
        ++inGroup;
    }
    // No later finding follows to close the last group.
    closeGroup();
    // Groups open, the pages of a grouped finding closed.
    for (int g = 0; g < tvlFindings_->topLevelItemCount(); ++g)
        tvlFindings_->topLevelItem(g)->setExpanded(true);
}

void TfrmCheck::AddFinding(QTreeWidgetItem* group, size_t index)
{
    const Finding& finding = report_.Findings[index];
    const auto at = [](const std::string& page, size_t line) {
        return line > 0 ? QStringLiteral("%1:%2").arg(Q(page)).arg(line) : Q(page);
    };
    // A finding without a page belongs to the contents or, failing that, to no place, and the cell
    // stays empty.
    const QString where = finding.Page.empty() ? (finding.TocEntry ? Tr("Table of Contents") : QString())
                                               : at(finding.PageName, finding.Line);
    const QString message = Said(finding);
    auto* item = new QTreeWidgetItem(group, {where, Q(finding.Reference), message});
    item->setIcon(PageColumn, SeverityIcon(style(), finding.Level));
    item->setData(PageColumn, kFindingRole, qulonglong(index));
    // The columns can be too narrow for these texts; the tooltips carry them in full.
    item->setToolTip(MessageColumn, message);
    item->setToolTip(ReferenceColumn, Q(finding.Reference));
    // A single reference is fully told by its own row. That row has no kPlaceRole, by which
    // ItemActivated knows to pass the finding on unchanged.
    if (finding.Count < 2)
        return;
    // One target missed from many places: the pages below it, each leading
    // to its file, closed until the author opens them.
    for (size_t p = 0; p < finding.Places.size(); ++p) {
        const FindingPlace& place = finding.Places[p];
        auto* row = new QTreeWidgetItem(
            item, {at(place.PageName, place.Line), place.Count > 1 ? Tr("%1 references").arg(place.Count) : QString()});
        // The index of the finding is repeated on its page rows, so FindingOf works the same at
        // both depths.
        row->setData(PageColumn, kFindingRole, qulonglong(index));
        row->setData(PageColumn, kPlaceRole, int(p));
    }
    // Places may list fewer pages than were counted: 25 pages with 20 listed give a row for 5
    // others. The test also keeps the subtraction from going below zero.
    if (finding.Pages > finding.Places.size()) {
        auto* rest =
            new QTreeWidgetItem(item, {Tr("... and %1 other pages").arg(finding.Pages - finding.Places.size())});
        rest->setData(PageColumn, kFindingRole, qulonglong(index));
        // A valid but negative place: ItemActivated does nothing for it, as there is no one page
        // to lead to.
        rest->setData(PageColumn, kPlaceRole, -1);
        rest->setFirstColumnSpanned(true);
    }
}

// Null for no item and for a group heading, whose number is a kind and would otherwise be taken
// for an index. The pointer leads into report_ and holds only until the next Show call replaces
// it.
const Finding* TfrmCheck::FindingOf(const QTreeWidgetItem* item) const
{
    if (!item || !item->parent())
        return nullptr;
    const qulonglong index = item->data(PageColumn, kFindingRole).toULongLong();
    return index < report_.Findings.size() ? &report_.Findings[index] : nullptr;
}

void TfrmCheck::ItemActivated(QTreeWidgetItem* item)
{
    const Finding* finding = FindingOf(item);
    if (!finding)
        return;
    // Tells three rows apart: no value is the finding's own row, a negative one the count of other
    // pages, and the rest an index into Places.
    const QVariant place = item->data(PageColumn, kPlaceRole);
    if (!place.isValid()) {
        emit findingActivated(*finding);
        return;
    }
    if (place.toInt() < 0)
        return;
    // A page of a grouped finding leads to that page.
    Finding there = *finding;
    // The index was stored by AddFinding from the same Places list. Only the copy gets the new
    // page and line, so the stored finding keeps its own.
    const FindingPlace& p = finding->Places.at(size_t(place.toInt()));
    there.Page = p.Page;
    there.PageName = p.PageName;
    there.Line = p.Line;
    emit findingActivated(there);
}

// Tries the wider side of the window, then the space below it, then a corner of the screen.
// QRect's right() and bottom() are the last pixel inside, hence the +1 in the sums.
QRect TfrmCheck::BesideRect(const QRect& window, const QSize& wanted, const QRect& screen)
{
    const int right = screen.right() - window.right();
    const int left = window.left() - screen.left();
    const int below = screen.bottom() - window.bottom();
    if (std::max(right, left) >= kMinimumSide.width()) {
        // With a screen 1920 wide and a window from 100 to 1299, 620 pixels are free on the right
        // and 100 on the left. A wanted width of 720 shrinks to 620 and x is 1300, so the panel
        // ends at the screen's edge. Equal sides go to the right.
        const int width = std::min(wanted.width(), std::max(right, left));
        const int height = std::min(std::max(window.height(), kMinimumSide.height()), screen.height());
        const int x = right >= left ? window.right() + 1 : window.left() - width;
        // The height was capped at the screen's first, so the upper limit cannot fall below the
        // lower one, which std::clamp requires.
        const int y = std::clamp(window.top(), screen.top(), screen.bottom() + 1 - height);
        return {x, y, width, height};
    }
    if (below >= kMinimumSide.height()) {
        const int width = std::min(wanted.width(), screen.width());
        const int x = std::clamp(window.left(), screen.left(), screen.right() + 1 - width);
        return {x, window.bottom() + 1, width, std::min(wanted.height(), below)};
    }
    // No room beside the window: the lower right corner of the screen, over
    // the end of the contents list rather than over the file list.
    const QSize size(std::min(wanted.width(), screen.width() / 2), std::min(wanted.height(), screen.height() / 2));
    // On a screen of 1920 by 1040 at the origin, a wanted 720 by 420 is under half each way and
    // stays, which puts the corner at 1200, 620.
    return {screen.right() + 1 - size.width(), screen.bottom() + 1 - size.height(), size.width(), size.height()};
}

void TfrmCheck::PlaceBeside(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    // Measured with the window's frame and without the screen's reserved areas such as a taskbar.
    // The panel's present size is the wanted one.
    const QRect place = BesideRect(window->frameGeometry(), size(), screen->availableGeometry());
    resize(place.size());
    move(place.topLeft());
}

QString TfrmCheck::CountsText() const
{
    if (report_.Findings.empty())
        return Tr("No problems found in %1 pages (%2 files, %3 references).")
            .arg(report_.Pages)
            .arg(report_.Files)
            .arg(report_.References);
    // Each arg() fills the lowest-numbered place left, so the calls must follow the numbering,
    // while a translation may put the places in another order.
    return Tr("%1 errors, %2 warnings, %3 notices in %4 pages (%5 files, %6 references).")
        .arg(report_.Count(Severity::Error))
        .arg(report_.Count(Severity::Warning))
        .arg(report_.Count(Severity::Notice) + report_.Count(Severity::Info))
        .arg(report_.Pages)
        .arg(report_.Files)
        .arg(report_.References);
}

QString TfrmCheck::KindTitle(FindingKind kind) const
{
    switch (kind) {
    case FindingKind::SourceFolder: return Tr("Source Folder");
    case FindingKind::MissingFile: return Tr("Missing or unreadable files");
    case FindingKind::MissingTarget: return Tr("Links to missing files");
    case FindingKind::NotIncluded: return Tr("Links to files not included");
    case FindingKind::MissingFragment: return Tr("Links to missing anchors");
    case FindingKind::TocMissing: return Tr("TOC entries to missing files");
    case FindingKind::TocNotIncluded: return Tr("TOC entries to files not included");
    case FindingKind::StartPage: return Tr("Start page");
    case FindingKind::NameCollision: return Tr("Clashing names");
    case FindingKind::LocalLink: return Tr("Links to the local disk");
    case FindingKind::Orphan: return Tr("Pages nothing leads to");
    case FindingKind::NoTitle: return Tr("Pages without a title");
    case FindingKind::DuplicateTitle: return Tr("Titles several pages share");
    case FindingKind::AboutDefault: return Tr("About page credits the program's vendor");
    case FindingKind::CaseMismatch: return Tr("References in another letter case");
    case FindingKind::External: return Tr("External links");
    }
    // Reached by a kind with no case above: its heading is then the name FindingKindName gives,
    // not passed through Tr.
    return Q(FindingKindName(kind));
}

} // namespace folivo::gui
