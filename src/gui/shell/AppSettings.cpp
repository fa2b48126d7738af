#include "shell/AppSettings.h"

#include "io/Error.h"

#include <QFileInfo>
#include <QSettings>

namespace folivo::gui {

namespace {

QSettings Store() { return QSettings(QStringLiteral("Tarnel"), QStringLiteral("Folivo")); }

const QString kCheckNewVersion = QStringLiteral("Settings/CheckNewVersion");
const QString kContentKey = QStringLiteral("Settings/ContentKey");
const QString kRecentProjects = QStringLiteral("Settings/RecentProjects");
const QString kWindowGeometry = QStringLiteral("Settings/WindowGeometry");
const QString kProductLink = QStringLiteral("Custom/ProductLink");
const QString kCustomInfo = QStringLiteral("Custom/CustomInfo");

} // namespace

bool AppSettings::CheckNewVersion() const
{
    QSettings settings = Store();
    if (!settings.contains(kCheckNewVersion)) {
        settings.setValue(kCheckNewVersion, 1);
        return true;
    }
    const QVariant value = settings.value(kCheckNewVersion);
    bool ok = false;
    const int number = value.typeId() == QMetaType::QStringList ? 0 : value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw Error("The setting \"CheckNewVersion\" in \"" + settings.fileName().toStdString() +
                    "\" is not a whole number: \"" + value.toString().toStdString() + "\"");
    return number != 0;
}

void AppSettings::SetCheckNewVersion(bool on) { Store().setValue(kCheckNewVersion, on ? 1 : 0); }

std::optional<QString> AppSettings::ProductLink() const
{
    const QSettings settings = Store();
    if (!settings.contains(kProductLink))
        return std::nullopt;
    return settings.value(kProductLink).toString();
}

QString AppSettings::CustomInfo() const { return Store().value(kCustomInfo).toString(); }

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
    QStringList list = RecentProjects();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    list.removeAll(absolute);
    list.prepend(absolute);
    while (list.size() > kMaxRecentProjects)
        list.removeLast();
    Store().setValue(kRecentProjects, list);
}

QByteArray AppSettings::WindowGeometry() const { return Store().value(kWindowGeometry).toByteArray(); }

void AppSettings::SetWindowGeometry(const QByteArray& geometry) { Store().setValue(kWindowGeometry, geometry); }

QString AppSettings::FileName() const { return Store().fileName(); }

} // namespace folivo::gui
