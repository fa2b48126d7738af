#pragma once

#include <QStringList>
#include <QToolBar>

class QLabel;
class QUrl;

namespace folivo::reader {

class ReaderTexts;

// The bar under the tool bar that tells the reader a page wanted content from
// the internet and the book does not allow it. Hidden until that happens;
// cleared when another page starts loading.
class NetworkNotice final : public QToolBar {
    Q_OBJECT
public:
    explicit NetworkNotice(const ReaderTexts& texts, QWidget* parent = nullptr);

    void HeldBack(const QUrl& url);
    void Clear();
    int Count() const { return count_; }
    QString Text() const;

private:
    const ReaderTexts& texts_;
    QLabel* text_;
    int count_ = 0;
    QStringList hosts_;
};

} // namespace folivo::reader
