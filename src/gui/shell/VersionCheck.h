#pragma once

#include <QByteArray>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;

namespace folivo::gui {

// The query address: the upgrade prefix + the current version written back
// as the shortest decimal text of its number, in the locale's notation.
// nullopt when the version is no number under that locale (then no request
// is made).
std::optional<QUrl> VersionQueryUrl(const QString& upgradeUrl, const QString& currentVersion,
                                    const QLocale& locale = QLocale());

// The question to ask for the site's reply, or nullopt when there is nothing
// to ask: the reply is trimmed of white space and control characters, read as
// a decimal number and compared with the current version; every "$version"
// of `messageTemplate` becomes the trimmed reply.
std::optional<QString> NewVersionQuestion(const QByteArray& reply, const QString& currentVersion,
                                          const QString& messageTemplate, const QLocale& locale = QLocale());

// One asynchronous GET of the query address. Every failure (no network, an
// error status, a reply that is no newer number) ends it without a word;
// a newer version raises newVersionFound on the object's own (GUI) thread.
class NewVersionCheck : public QObject {
    Q_OBJECT
public:
    NewVersionCheck(QString upgradeUrl, QString currentVersion, QString messageTemplate, QObject* parent = nullptr);

    void Start();

signals:
    void newVersionFound(const QString& question);
    // Raised once, after success or failure alike.
    void finished();

private:
    QString upgradeUrl_;
    QString currentVersion_;
    QString messageTemplate_;
    QNetworkAccessManager* network_;
};

} // namespace folivo::gui
