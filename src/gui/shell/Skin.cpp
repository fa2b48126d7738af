/*
 * Supplies the shell's style sheet and registers its compiled-in resources. TfrmShell's
 * constructor calls both, the registration first. The look depends on object names given to
 * widgets elsewhere, so the sheet and those names must change together.
 */
#include "shell/Skin.h"

#include <QtGlobal>

// A linker may leave a static library's resource object out when nothing refers to it; this call
// is that reference.
void InitShellResources() { Q_INIT_RESOURCE(shell); }

namespace folivo::gui {

// Rules with "#" match object names: "QMenuBar#suiMainMenu1" styles the bar only while TfrmShell
// names it so, and a mismatch is silent. Gradient coordinates run from 0 to 1 across the widget,
// so y2:1 shades from top to bottom and x2:1 from left to right. The raw string ends at the first
// closing bracket followed by a double quote, so the rules must not contain that pair.
QString ShellStyleSheet()
{
    // Frame, toolbar and status bar in a soft blue-grey, the menu bar glassy
    // blue, the page area a plain light panel.
    return QStringLiteral(R"(
QMainWindow#frmMain { background: #dfe7f1; }
QMenuBar#suiMainMenu1 {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f4f8fd, stop:0.5 #d9e6f6, stop:1 #bcd0ea);
    border-bottom: 1px solid #8ea8c9;
}
QMenuBar#suiMainMenu1::item { padding: 3px 9px; background: transparent; color: #10294d; }
QMenuBar#suiMainMenu1::item:selected { background: #9dbbe3; border-radius: 2px; }
QMenu { background: #f7faff; border: 1px solid #7f9cc4; }
QMenu::item { padding: 4px 24px 4px 26px; color: #10294d; }
QMenu::item:selected { background: #c5d9f3; }
QMenu::item:disabled { color: #98a4b3; }
QMenu::separator { height: 1px; background: #b8c8de; margin: 3px 6px; }
QToolBar#suiToolBar1 {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #eef3f9, stop:1 #cfdbea);
    border: none; border-bottom: 1px solid #9fb3cd; spacing: 2px; padding: 1px 4px;
}
QToolBar#suiToolBar1 QToolButton { color: #10294d; border: 1px solid transparent; border-radius: 3px; padding: 0 4px; }
QToolBar#suiToolBar1 QToolButton:hover { background: #fdf1d6; border-color: #e2b55b; }
QToolBar#suiToolBar1 QToolButton:pressed { background: #f6d99a; }
QToolBar#suiToolBar1::separator { width: 1px; background: #9fb3cd; margin: 6px 3px; }
QWidget#pnlNav { background: #ffffff; border-right: 1px solid #9fb3cd; }
QStackedWidget#pgcMain { background: #f3f6fa; }
QStatusBar#suiStatusBar1 { background: #cfdbea; border-top: 1px solid #9fb3cd; }
QStatusBar#suiStatusBar1 QLabel { border: 1px solid #a9bad1; background: #e3eaf3; }
QWidget#frmLeftBar { background: #ffffff; }
QFrame#pnlNavTop, QFrame#pnlTaskTop {
    background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #3f6fb5, stop:1 #9cbbe6);
}
QLabel#lblProjectSettings, QLabel#lblTaskList { color: #ffffff; font-weight: bold; background: transparent; }
)");
}

} // namespace folivo::gui
