#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <string>

namespace folivo::reader {

// Where a reader left a book and how they like it shown, kept per book by
// its eBook ID in the reader's settings: the last page and place on it, the
// zoom, the window's size and place, and the last searches. Every change is written at once.
class ReaderState {
public:
    ReaderState(QSettings& settings, const std::string& bookId);

    // The page last shown (its book path) and the place on it; empty when
    // the book was never read here.
    std::string LastPage() const;
    std::string LastAnchor() const;
    void SetLastPage(const std::string& bookPath, const std::string& anchor);

    // 1.0 unless the reader zoomed; kept within the page view's range.
    double Zoom() const;
    void SetZoom(double factor);

    // The window's geometry as QWidget::saveGeometry() gives it; empty when none.
    QByteArray WindowGeometry() const;
    void SetWindowGeometry(const QByteArray& geometry);

    // The reader's last searches in this book, the latest first: each query
    // once (blanks folded), at most kSearchHistory of them.
    QStringList SearchHistory() const;
    void AddSearch(const QString& query);
    static constexpr int kSearchHistory = 12;

    // The settings group of a book: its ID reduced to letters, digits and '-'.
    static QString GroupFor(const std::string& bookId);

    static constexpr double kMinZoom = 0.25;
    static constexpr double kMaxZoom = 5.0;

private:
    QVariant Value(const char* key) const;
    void SetValue(const char* key, const QVariant& value);

    QSettings& settings_;
    QString group_;
};

} // namespace folivo::reader
