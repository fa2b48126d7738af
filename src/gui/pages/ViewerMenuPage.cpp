/*
 * Lays out three check boxes and keeps them in step with the project's viewer options in both
 * directions. A change of a box goes straight to Edit().SetViewerFunction, while ShowProject
 * copies the options back into the boxes with their signals blocked. The page is disabled from
 * construction until Bind, so no box can be clicked before there is a project to edit.
 */
#include "pages/ViewerMenuPage.h"

#include "edit/ProjectEdit.h"
#include "project/ProjectFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace folivo::gui {

TfrmViewerMenu::TfrmViewerMenu(QWidget* parent) : ProjectPage(parent)
{
    setObjectName("TfrmViewerMenu");
    auto* group = new QGroupBox("Viewer Functions", this);
    group->setObjectName("grpFunctions");
    auto* picture = new QLabel(group);
    picture->setObjectName("imgFunctions");
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    picture->setFixedSize(32, 32);

    const auto makeBox = [group](const char* name, const char* text) {
        auto* box = new QCheckBox(text, group);
        box->setObjectName(name);
        return box;
    };
    chkPrint_ = makeBox("chkPrint", "Enable &Print");
    chkCopy_ = makeBox("chkCopy", "Enable &Copy");
    chkViewSource_ = makeBox("chkViewSource", "Enable View &Source");

    auto* boxes = new QVBoxLayout;
    boxes->addWidget(chkPrint_);
    boxes->addWidget(chkCopy_);
    boxes->addWidget(chkViewSource_);
    auto* row = new QHBoxLayout(group);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addLayout(boxes, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakeHeader("Viewer Option"));
    layout->addWidget(group);
    layout->addStretch(1);

    // The function is captured by value, as this parameter is gone when the signal fires. toggled
    // also fires when code changes a box, which is why ShowProject blocks it.
    const auto bind = [this](QCheckBox* box, ViewerFunction function) {
        connect(box, &QCheckBox::toggled, this, [this, function](bool on) { Edit().SetViewerFunction(function, on); });
    };
    bind(chkPrint_, ViewerFunction::Print);
    bind(chkCopy_, ViewerFunction::Copy);
    bind(chkViewSource_, ViewerFunction::ViewSource);
    setEnabled(false);
}

void TfrmViewerMenu::Bind(ProjectFile& project, const TMultiLang& lang)
{
    setEnabled(true);
    Follow(project, lang);
}

void TfrmViewerMenu::ShowProject()
{
    const MenuOption& menu = Project().Records.Menu;
    // The blockers last to the end of the method. Without them, showing a project that allows
    // printing in an unticked box would call SetViewerFunction(Print, true) as if the user had
    // clicked.
    const QSignalBlocker blockPrint(chkPrint_), blockCopy(chkCopy_), blockSource(chkViewSource_);
    chkPrint_->setChecked(menu.AllowPrint());
    chkCopy_->setChecked(menu.AllowCopy());
    chkViewSource_->setChecked(menu.AllowViewSource());
}

} // namespace folivo::gui
