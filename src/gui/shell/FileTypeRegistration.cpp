/*
 * Ties the project file type to this program on a freedesktop.org desktop by writing a MIME
 * package and a desktop entry under the user's data folder. CurrentUserRegistration gathers the
 * paths from the environment, and Register does the work: it writes the two files, or removes them
 * when a system-wide entry exists. The database tools run only after a file has really changed, so
 * repeated calls with nothing new start no process.
 */
#include "shell/FileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace folivo::gui {

namespace {

// Writes only when the content differs; answers whether it wrote.
bool WriteIfChanged(const QString& path, const QByteArray& content)
{
    QFile current(path);
    // False covers both "already the same" and "could not be written", so callers refresh a
    // database only after a real write.
    if (current.open(QIODevice::ReadOnly) && current.readAll() == content)
        return false;
    current.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves
    // the old file whole. commit() also answers false when the write before it failed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content);
    return file.commit();
}

void RunTool(const QString& name, const QStringList& arguments, bool wait)
{
    // A desktop without the tool is no error; the files are in place and only the refresh is
    // skipped.
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        return;
    if (!wait) {
        QProcess::startDetached(program, arguments);
        return;
    }
    QProcess process;
    process.start(program, arguments);
    // Waits at most 30 seconds; a tool still running then is ended as the QProcess is destroyed.
    process.waitForFinished(30000);
}

} // namespace

QString QuoteExecArgument(const QString& path)
{
    // Inside double quotes the Exec key reserves " ` $ and \ (each escaped
    // with a backslash); '%' is a field code everywhere. The desktop file's
    // own string escaping then doubles every backslash once more.
    QString quoted;
    for (const QChar c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    // Must follow the loop, since it also has to double the backslashes the loop added. The path
    // /opt/a$b% becomes /opt/a\$b%% in the loop and /opt/a\\$b%% here; a single backslash in a
    // path ends up as four.
    quoted.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    return '"' + quoted + '"';
}

QString FileTypeRegistration::MimePackagePath() const
{
    return dataHome + QStringLiteral("/mime/packages/folivo-project.xml");
}

QString FileTypeRegistration::DesktopEntryPath() const
{
    return dataHome + QStringLiteral("/applications/folivo.desktop");
}

QString FileTypeRegistration::MimePackage() const
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                          "  <mime-type type=\"%1\">\n"
                          "    <comment>Folivo project</comment>\n"
                          "    <glob pattern=\"*.ebp\"/>\n"
                          "  </mime-type>\n"
                          "</mime-info>\n")
        .arg(QLatin1String(kProjectMimeType));
}

QString FileTypeRegistration::DesktopEntry() const
{
    // Both values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a program path containing %2 would have the MIME type put into it. The %f is
    // no arg() marker and stays for the desktop to replace with the opened file.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Folivo\n"
                          "GenericName=E-book Compiler\n"
                          "Comment=Compile a folder of HTML pages into an e-book program\n"
                          "Exec=%1 %f\n"
                          "Terminal=false\n"
                          "MimeType=%2;\n"
                          "Categories=Office;Publishing;\n")
        .arg(QuoteExecArgument(programPath), QLatin1String(kProjectMimeType));
}

// One matching desktop entry in any of the system folders is enough; an empty folder list gives
// false.
bool FileTypeRegistration::InstalledBySystem() const
{
    for (const QString& dir : systemDataDirs)
        if (QFileInfo::exists(dir + QStringLiteral("/applications/") + QLatin1String(kInstalledDesktopEntry)))
            return true;
    return false;
}

bool FileTypeRegistration::Register() const
{
    if (InstalledBySystem()) {
        // The user's data folder takes precedence over the system ones, so files left from an
        // earlier registration would hide the installed entry. Both removals are stored before
        // they are combined, because || would skip the second once the first succeeded.
        const bool mimeRemoved = QFile::remove(MimePackagePath());
        const bool desktopRemoved = QFile::remove(DesktopEntryPath());
        if (mimeRemoved)
            RunTool(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")}, waitForTools);
        if (desktopRemoved)
            RunTool(QStringLiteral("update-desktop-database"), {dataHome + QStringLiteral("/applications")},
                    waitForTools);
        return mimeRemoved || desktopRemoved;
    }
    // Both files are written before any tool starts. The answer tells whether something changed,
    // not whether the type is registered: a second call normally answers false.
    const bool mimeChanged = WriteIfChanged(MimePackagePath(), MimePackage().toUtf8());
    const bool desktopChanged = WriteIfChanged(DesktopEntryPath(), DesktopEntry().toUtf8());
    if (mimeChanged)
        RunTool(QStringLiteral("update-mime-database"), {dataHome + QStringLiteral("/mime")}, waitForTools);
    if (desktopChanged)
        RunTool(QStringLiteral("update-desktop-database"), {dataHome + QStringLiteral("/applications")}, waitForTools);
    return mimeChanged || desktopChanged;
}

FileTypeRegistration CurrentUserRegistration(const QString& programPath)
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG base directory rules have relative paths ignored, so such a value counts as unset.
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList systemDirs;
    // A value of /usr/share::share leaves only /usr/share: the empty part is skipped and the
    // relative one dropped.
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (!QDir::isRelativePath(dir))
            systemDirs << dir;
    // The false is for waitForTools: the database tools run detached and the caller is not held
    // up.
    return {programPath, dataHome, false, systemDirs};
}

} // namespace folivo::gui
