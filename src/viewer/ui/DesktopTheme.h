#pragma once

#include <QString>

class QPalette;

namespace folivo::reader {

// Whether a palette is a dark one (light text on a dark window).
bool IsDarkPalette(const QPalette& palette);

// Whether the desktop asks for dark windows through GTK: the GTK_THEME
// variable ("Adwaita:dark") or GTK 3's settings.ini (a prefer-dark switch,
// or a theme whose name says dark).
bool GtkPrefersDark(const QString& gtkThemeVariable, const QString& gtkSettingsIni);

// The reader's own panels follow the desktop: when the platform's palette is
// light but the desktop wants dark (Qt 6.4 has no colour-scheme query; its
// GTK platform theme, where installed, already hands over a dark palette),
// the application gets a dark palette. The book's pages stay as their
// author made them. Answers whether the dark palette was set.
bool FollowDesktopTheme();

// The dark palette the reader uses then.
QPalette DarkPalette();

} // namespace folivo::reader
