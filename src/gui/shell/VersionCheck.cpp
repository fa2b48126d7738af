/*
 * Asks a site for the newest version number and turns the answer into a question for the user.
 * Start() builds the address with VersionQueryUrl, sends the request, and hands the body of a good
 * reply to NewVersionQuestion. Both functions work without the network and read numbers in the
 * locale they are given, which is the default one when called from here. The question, if there is
 * one, is emitted before finished().
 */
#include "shell/VersionCheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace folivo::gui {

namespace {

// White space and control characters at both ends, as the site may pad its
// reply with blank lines.
QString TrimReply(const QString& text)
{
    // Codes 0 to 32 count as blank, so "\n 2.5\r\n" gives "2.5". The two ends never cross, and a
    // reply of blanks alone gives an empty text.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) <= QChar(' '))
        ++begin;
    while (end > begin && text.at(end - 1) <= QChar(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

std::optional<QUrl> VersionQueryUrl(const QString& upgradeUrl, const QString& currentVersion, const QLocale& locale)
{
    bool ok = false;
    const double version = locale.toDouble(currentVersion, &ok);
    if (!ok)
        return std::nullopt;
    // Under a locale with a decimal point, "2.50" is sent as "2.5".
    return QUrl(upgradeUrl + locale.toString(version, 'g', QLocale::FloatingPointShortest));
}

std::optional<QString> NewVersionQuestion(const QByteArray& reply, const QString& currentVersion,
                                          const QString& messageTemplate, const QLocale& locale)
{
    const QString offered = TrimReply(QString::fromUtf8(reply));
    if (offered.isEmpty())
        return std::nullopt;
    bool currentOk = false;
    bool offeredOk = false;
    const double current = locale.toDouble(currentVersion, &currentOk);
    const double newest = locale.toDouble(offered, &offeredOk);
    // Versions compare as decimal numbers, not part by part: 2.5 is newer than 2.45, and 2.10
    // equals 2.1. The negated form also turns away a NaN, for which every comparison is false.
    if (!currentOk || !offeredOk || !(newest > current))
        return std::nullopt;
    QString question = messageTemplate;
    question.replace(QLatin1String("$version"), offered, Qt::CaseSensitive);
    return question;
}

NewVersionCheck::NewVersionCheck(QString upgradeUrl, QString currentVersion, QString messageTemplate, QObject* parent)
    : QObject(parent), upgradeUrl_(std::move(upgradeUrl)), currentVersion_(std::move(currentVersion)),
      messageTemplate_(std::move(messageTemplate)), network_(new QNetworkAccessManager(this))
{
}

void NewVersionCheck::Start()
{
    const auto url = VersionQueryUrl(upgradeUrl_, currentVersion_);
    if (!url || !url->isValid()) {
        // Put off to the event loop, so finished() is never raised inside Start() and the caller
        // can still connect after the call.
        QTimer::singleShot(0, this, &NewVersionCheck::finished);
        return;
    }
    QNetworkReply* reply = network_->get(QNetworkRequest(*url));
    // With `this` as context the lambda is not called once the check is destroyed. The reply is
    // emitting the signal here, so it may only be deleted later.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() == QNetworkReply::NoError) {
            if (auto question = NewVersionQuestion(reply->readAll(), currentVersion_, messageTemplate_))
                emit newVersionFound(*question);
        }
        emit finished();
    });
}

} // namespace folivo::gui
