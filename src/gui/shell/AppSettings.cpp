/*
 * Reads and writes the per-user settings, opening a fresh QSettings for each operation. Reads go
 * straight to the store, while writes set one value and pass through Commit, which syncs at once
 * and reports the first failure. A missing value yields a default, and CheckNewVersion also writes
 * its default back, which is why that read is not const.
 */
#include "shell/AppSettings.h"

#include "io/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace folivo::gui {

namespace {

// QSettings cannot be copied; returning the temporary directly works because it is constructed in
// the caller's place.
QSettings Store() { return QSettings(QStringLiteral("Tarnel"), QStringLiteral("Folivo")); }

// These strings are the stored format: changing one makes the values users have already saved
// under it unreachable.
const QString kCheckNewVersion = QStringLiteral("Settings/CheckNewVersion");
const QString kContentKey = QStringLiteral("Settings/ContentKey");
const QString kRecentProjects = QStringLiteral("Settings/RecentProjects");
const QString kWindowGeometry = QStringLiteral("Settings/WindowGeometry");
const QString kProductLink = QStringLiteral("Custom/ProductLink");
const QString kCustomInfo = QStringLiteral("Custom/CustomInfo");

// QSettings only says that a write failed; the system's reason is found by
// doing what it does: make the folder, open the file or a new one beside it.
QString WriteProblem(const QString& fileName)
{
    const QFileInfo info(fileName);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(info.absolutePath()).toStdString()),
                                        error);
    if (error)
        return QString::fromLocal8Bit(error.message().c_str());
    if (info.exists()) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadWrite))
            return file.errorString();
    } else {
        // The probe shows whether the folder accepts new files, and QTemporaryFile deletes it
        // again on leaving the scope.
        QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.Folivo-XXXXXX"));
        if (!probe.open())
            return probe.errorString();
    }
    // Reached when folder and file both open normally, so the system offers no reason to pass on.
    return QStringLiteral("the file could not be written");
}

} // namespace

void AppSettings::Commit(QSettings& settings)
{
    settings.sync();
    if (settings.status() == QSettings::NoError || failureReported_)
        return;
    // Set before the handler is called, so a write made from within the handler cannot report
    // again. It is set even without a handler, so OnWriteFailed belongs before the first write.
    failureReported_ = true;
    if (writeFailed_)
        writeFailed_(QDir::toNativeSeparators(settings.fileName()), WriteProblem(settings.fileName()));
}

bool AppSettings::CheckNewVersion()
{
    QSettings settings = Store();
    if (!settings.contains(kCheckNewVersion)) {
        settings.setValue(kCheckNewVersion, 1);
        Commit(settings);
        return true;
    }
    const QVariant value = settings.value(kCheckNewVersion);
    bool ok = false;
    // QSettings can read an unquoted value with commas as a list, which counts as no number and
    // raises the error. Otherwise "0" gives false, " 2 " gives true and "yes" raises the error.
    const int number = value.typeId() == QMetaType::QStringList ? 0 : value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw Error("The setting \"CheckNewVersion\" in \"" + settings.fileName().toStdString() +
                    "\" is not a whole number: \"" + value.toString().toStdString() + "\"");
    return number != 0;
}

void AppSettings::SetCheckNewVersion(bool on)
{
    QSettings settings = Store();
    settings.setValue(kCheckNewVersion, on ? 1 : 0);
    Commit(settings);
}

// An entry that is present but empty gives an empty string, not nullopt, so callers can tell the
// two apart.
std::optional<QString> AppSettings::ProductLink() const
{
    const QSettings settings = Store();
    if (!settings.contains(kProductLink))
        return std::nullopt;
    return settings.value(kProductLink).toString();
}

QString AppSettings::CustomInfo() const { return Store().value(kCustomInfo).toString(); }

// The built-in key applies only when the entry is missing; an empty stored value is returned as it
// is.
std::string AppSettings::ContentKey() const
{
    return Store().value(kContentKey, QStringLiteral("mulbrow")).toString().toStdString();
}

QStringList AppSettings::RecentProjects() const
{
    QStringList kept;
    for (const QString& path : Store().value(kRecentProjects).toStringList())
        if (QFileInfo(path).isFile())
            kept.append(path);
    return kept;
}

void AppSettings::AddRecentProject(const QString& path)
{
    // Starts from the filtered list, so files that are gone also vanish from the store with this
    // write. Removing the path before prepending moves a known project to the front instead of
    // listing it twice; a ninth entry pushes out the oldest.
    QStringList list = RecentProjects();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > kMaxRecentProjects)
        list.removeLast();
    QSettings settings = Store();
    settings.setValue(kRecentProjects, list);
    Commit(settings);
}

// Empty when no geometry has been saved yet.
QByteArray AppSettings::WindowGeometry() const { return Store().value(kWindowGeometry).toByteArray(); }

void AppSettings::SetWindowGeometry(const QByteArray& geometry)
{
    QSettings settings = Store();
    settings.setValue(kWindowGeometry, geometry);
    Commit(settings);
}

QString AppSettings::FileName() const { return Store().fileName(); }

} // namespace folivo::gui
