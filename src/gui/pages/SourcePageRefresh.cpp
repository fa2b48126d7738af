// The source page's two refreshes: the button that keeps the author's
// choices, and the full reset in the menu beside it.

#include "pages/SourcePage.h"

#include "edit/ProjectEdit.h"
#include "project/ProjectFile.h"

#include <QMenu>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

namespace folivo::gui {

// Needs fileSettings_ to exist, as it is the parent of both buttons.
void TfrmSource::BuildRefreshButtons()
{
    btnRefresh_ = Named(new QPushButton("&Refresh", fileSettings_), "btnRefresh");
    btnRefresh_->setToolTip("Scan the folder again; your ticks, start page, book file and contents stay");
    // The full reset stays offered beside it, but never by a plain click:
    // hundreds of hand-made exclusions are too much to lose by a slip.
    btnRefreshMore_ = Named(new QToolButton(fileSettings_), "btnRefreshMore");
    btnRefreshMore_->setArrowType(Qt::DownArrow);
    btnRefreshMore_->setPopupMode(QToolButton::InstantPopup);
    btnRefreshMore_->setToolTip("More ways to refresh");
    // QToolButton::setMenu does not take ownership, so the menu is made a child of the button and
    // goes with it.
    auto* refreshMenu = Named(new QMenu(btnRefreshMore_), "mnuRefresh");
    QAction* startOver = refreshMenu->addAction("Refresh, &Starting Over");
    startOver->setObjectName("actRefreshStartOver");
    btnRefreshMore_->setMenu(refreshMenu);
    connect(startOver, &QAction::triggered, this, &TfrmSource::RefreshStartingOver);
}

void TfrmSource::Refresh()
{
    // Tested here as well as through the disabled button, because this is a public slot that other
    // code can call at any time. Only one worker runs at once, and without a folder there is
    // nothing to scan.
    if (!Bound() || Working() || Project().Records.Source.SourceDir().empty())
        return;
    StartScan(QString::fromStdString(Project().Records.Source.SourceDir()), ScanKind::Refresh);
}

// Keeps the same conditions as Refresh and scans the same folder; only the kind passed to
// StartScan differs.
void TfrmSource::RefreshStartingOver()
{
    if (!Bound() || Working() || Project().Records.Source.SourceDir().empty())
        return;
    StartScan(QString::fromStdString(Project().Records.Source.SourceDir()), ScanKind::StartOver);
}

void TfrmSource::TellRefresh(const RefreshReport& report)
{
    // A few names each; the status bar keeps one line.
    const auto names = [](const std::vector<std::string>& list) {
        // A list of five names gives the first three and then an ellipsis, while the count in the
        // message still says 5.
        constexpr size_t kShown = 3;
        QStringList out;
        for (size_t i = 0; i < list.size() && i < kShown; ++i)
            out << FromUtf8(list[i]);
        if (list.size() > kShown)
            out << QStringLiteral("\u2026");
        return out.join(QStringLiteral(", "));
    };
    QStringList said;
    // Either this part or at least one of the next two is added, so the notice is never empty.
    // Later parts can still follow it, such as contents entries whose pages are gone.
    if (report.Added.empty() && report.Gone.empty())
        said << Tr("Refreshed: the folder holds the same files");
    if (!report.Added.empty())
        said << Tr("%1 new files: %2").arg(report.Added.size()).arg(names(report.Added));
    if (!report.Gone.empty())
        said << Tr("%1 files are gone from the folder and left the project: %2")
                    .arg(report.Gone.size())
                    .arg(names(report.Gone));
    if (!report.TocGone.empty())
        said << Tr("%1 contents entries name pages that are gone: %2")
                    .arg(report.TocGone.size())
                    .arg(names(report.TocGone));
    // An empty name means the start page was not lost, so nothing is said about it.
    if (!report.StartPageGone.empty())
        said << Tr("The start page %1 is gone; %2 is the start page now")
                    .arg(FromUtf8(report.StartPageGone), FromUtf8(report.StartPage));
    if (!report.Refused.empty())
        said << Tr("%1 new files kept a tick that a rule could not change").arg(report.Refused.size());
    // Sent as one notice, so that no part replaces another in the status bar.
    emit noticed(said.join(QStringLiteral("; ")));
}

} // namespace folivo::gui
