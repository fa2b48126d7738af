/*
 * Stores one book's reading state as values under a QSettings group made from the book's ID. The
 * public getters and setters go through Value and SetValue, which join that group and a key.
 * Setters hand SetValue a null QVariant for an empty or default value, which removes the key, so
 * each getter has to turn a missing key into that same default.
 */
#include "reading/ReaderState.h"

#include <algorithm>
#include <cmath>

namespace folivo::reader {

QString ReaderState::GroupFor(const std::string& bookId)
{
    QString key;
    // Dropping other characters also drops '/', which QSettings reads as a subgroup: "{12-AB/c}"
    // gives "Books/12-ABc". IDs that differ only in dropped characters share a group.
    for (const char c : bookId)
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-')
            key += QChar::fromLatin1(c);
    return QStringLiteral("Books/") + (key.isEmpty() ? QStringLiteral("no-id") : key);
}

ReaderState::ReaderState(QSettings& settings, const std::string& bookId) : settings_(settings), group_(GroupFor(bookId))
{
}

QVariant ReaderState::Value(const char* key) const { return settings_.value(group_ + u'/' + QLatin1String(key)); }

void ReaderState::SetValue(const char* key, const QVariant& value)
{
    const QString name = group_ + u'/' + QLatin1String(key);
    if (value.isNull())
        settings_.remove(name);
    else
        settings_.setValue(name, value);
    settings_.sync();
}

std::string ReaderState::LastPage() const { return Value("lastPage").toString().toStdString(); }

std::string ReaderState::LastAnchor() const { return Value("lastAnchor").toString().toStdString(); }

void ReaderState::SetLastPage(const std::string& bookPath, const std::string& anchor)
{
    SetValue("lastPage", bookPath.empty() ? QVariant() : QVariant(QString::fromStdString(bookPath)));
    // Written with every page, so that an empty anchor clears the one left by the page before.
    SetValue("lastAnchor", anchor.empty() ? QVariant() : QVariant(QString::fromStdString(anchor)));
}

double ReaderState::Zoom() const
{
    bool ok = false;
    const double zoom = Value("zoom").toDouble(&ok);
    // A NaN has to be caught before clamp, which would return it unchanged because it compares
    // false with both limits.
    if (!ok || !std::isfinite(zoom))
        return 1.0;
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

void ReaderState::SetZoom(double factor)
{
    const double zoom = std::isfinite(factor) ? std::clamp(factor, kMinZoom, kMaxZoom) : 1.0;
    SetValue("zoom", std::abs(zoom - 1.0) < 1e-6 ? QVariant() : QVariant(zoom));
}

QByteArray ReaderState::WindowGeometry() const { return Value("geometry").toByteArray(); }

void ReaderState::SetWindowGeometry(const QByteArray& geometry)
{
    SetValue("geometry", geometry.isEmpty() ? QVariant() : QVariant(geometry));
}

QStringList ReaderState::SearchHistory() const
{
    QStringList history = Value("searches").toStringList();
    // Settings edited by hand may hold blanks, repeats or too many.
    QStringList kept;
    for (const QString& query : history) {
        const QString simple = query.simplified();
        if (!simple.isEmpty() && !kept.contains(simple) && kept.size() < kSearchHistory)
            kept.push_back(simple);
    }
    return kept;
}

void ReaderState::AddSearch(const QString& query)
{
    const QString simple = query.simplified();
    if (simple.isEmpty())
        return;
    QStringList history = SearchHistory();
    // Removing first moves a repeated query to the front: adding "a" to [b, a] gives [a, b].
    history.removeAll(simple);
    history.prepend(simple);
    while (history.size() > kSearchHistory)
        history.removeLast();
    SetValue("searches", history);
}

} // namespace folivo::reader
