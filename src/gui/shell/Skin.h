#pragma once

#include <QColor>
#include <QString>

namespace folivo::gui {

// The main window's look: one style sheet instead of a skin pack, with the
// navigation bar's colours fixed by the design.
QString ShellStyleSheet();

inline const QColor kNavColor(0, 0, 128); // navy
inline const QColor kNavHoverColor(217, 82, 0); // the hover orange
inline const QColor kLinkColor(0, 0, 255);
inline const QColor kLinkHoverColor(255, 0, 0);

} // namespace folivo::gui

// Qt's resource registration lives in the static library; the program and the
// tests pull it in through this call (outside any namespace, as Qt needs).
void InitShellResources();
