#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

class QSettings;

namespace folivo::gui {

// The program's own settings, kept per user through QSettings("Tarnel",
// "Folivo") (the registry on Windows, ~/.config/Tarnel/Folivo.conf here) in
// the groups "Settings" and "Custom". Each read opens the store afresh, so a
// distributor's edit of "Custom" shows at the next start without a cache.
// Every write is synced at once; one that does not reach the file (a
// read-only file, a folder that cannot be made) is reported through the
// handler given to OnWriteFailed, once for the life of this object.
class AppSettings {
public:
    // Gets the settings file and the system's reason; the window words them.
    using WriteFailedHandler = std::function<void(const QString& file, const QString& problem)>;
    void OnWriteFailed(WriteFailedHandler handler) { writeFailed_ = std::move(handler); }

    // "Settings/CheckNewVersion": on unless switched off; written as 1 when
    // missing. A value that is not a whole number raises folivo::Error naming
    // the settings file.
    bool CheckNewVersion();
    void SetCheckNewVersion(bool on);

    // "Custom/ProductLink": replaces the home page address when present.
    std::optional<QString> ProductLink() const;
    // "Custom/CustomInfo": the About box's extra line; empty when absent.
    QString CustomInfo() const;
    // "Settings/ContentKey": the key the books' content is enciphered with.
    std::string ContentKey() const;

    // File > Recent Projects, newest first, files that are gone left out.
    QStringList RecentProjects() const;
    void AddRecentProject(const QString& path);

    QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& geometry);

    // Where the values live (for messages).
    QString FileName() const;

    static constexpr int kMaxRecentProjects = 8;

private:
    void Commit(QSettings& settings);

    WriteFailedHandler writeFailed_;
    bool failureReported_ = false;
};

} // namespace folivo::gui
