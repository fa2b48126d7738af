#pragma once

#include <QString>
#include <QStringList>

namespace folivo::gui {

// The MIME type of project files.
inline constexpr const char* kProjectMimeType = "application/x-folivo-project";
// The desktop entry an installed Folivo brings (applications/ of a system data folder).
inline constexpr const char* kInstalledDesktopEntry = "example.tarnel.folivo.desktop";

// Registers "*.ebp" for the current user: a shared-mime-info package below
// `dataHome`/mime/packages and a desktop entry below `dataHome`/applications
// whose Exec line passes the file quoted, so paths with spaces open. The
// system's caches are refreshed (update-mime-database,
// update-desktop-database, when installed) only when a file changed, so
// ordinary starts cost two small reads. Every failure is ignored: the
// program runs the same without the association.
//
// Where Folivo is installed (its desktop entry in a system data folder) the
// system's association serves: nothing is written, and an earlier per-user
// registration is removed, so it can neither shadow the installed program
// nor outlive it.
struct FileTypeRegistration {
    QString programPath;
    QString dataHome; // XDG_DATA_HOME or ~/.local/share
    // Wait for the cache tools (tests); the program lets them run on their own.
    bool waitForTools = false;
    QStringList systemDataDirs = {}; // XDG_DATA_DIRS

    // The files' contents (exposed for tests).
    QString MimePackage() const;
    QString DesktopEntry() const;
    QString MimePackagePath() const;
    QString DesktopEntryPath() const;

    bool InstalledBySystem() const;
    // Answers whether anything was (re)written or removed.
    bool Register() const;
};

// The registration of the running program in the user's data folder.
FileTypeRegistration CurrentUserRegistration(const QString& programPath);

// A program path as one argument of a desktop entry's Exec line: quoted,
// with the characters that quoting reserves escaped.
QString QuoteExecArgument(const QString& path);

} // namespace folivo::gui
