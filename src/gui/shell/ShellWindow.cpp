#include "shell/ShellWindow.h"

#include "shell/FormTranslator.h"
#include "shell/Skin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>

namespace folivo::gui {

TfrmShell::TfrmShell(QWidget* parent) : QMainWindow(parent)
{
    InitShellResources();
    setStyleSheet(ShellStyleSheet());

    mainMenu_ = new QMenuBar(this);
    mainMenu_->setObjectName(QStringLiteral("suiMainMenu1"));
    mainMenu_->setFixedHeight(22);
    mainMenu_->setNativeMenuBar(false);
    setMenuBar(mainMenu_);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnlClient"));
    body_ = new QHBoxLayout(client);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    pages_ = new QStackedWidget(client);
    pages_->setObjectName(QStringLiteral("pgcMain"));
    for (const char* name : {"tbBasic", "tbAbout", "tbViewer", "tbMenu"}) {
        auto* sheet = new QWidget(pages_);
        sheet->setObjectName(QLatin1String(name));
        auto* fill = new QHBoxLayout(sheet);
        fill->setContentsMargins(0, 0, 0, 0);
        pages_->addWidget(sheet);
    }
    body_->addWidget(pages_, 1);
    setCentralWidget(client);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("suiStatusBar1"));
    status_->setSizeGripEnabled(false);
    for (const int width : {150, 50}) {
        auto* panel = new QLabel(status_);
        panel->setFixedWidth(width);
        status_->addWidget(panel);
    }
    setStatusBar(status_);
}

QWidget* TfrmShell::SheetWidget(Sheet sheet) const { return pages_->widget(sheet); }

void DockPage(QWidget* page, QWidget* host)
{
    MarkAsForm(page);
    page->setParent(host);
    // Clearing the window flags makes the form a plain child. Changing parent or flags hides a
    // widget, hence the show() at the end.
    page->setWindowFlags(Qt::Widget);
    host->layout()->addWidget(page);
    page->show();
}

} // namespace folivo::gui
