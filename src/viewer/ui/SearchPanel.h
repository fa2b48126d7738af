#pragma once

#include "book/SearchIndex.h"

#include <QFutureWatcher>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;

namespace folivo::reader {

class ReaderBook;
class ReaderTexts;

// Full-text search: a search box and the list of matching pages. The index
// is built on first use, on a worker thread, from the book's searchable pages.
class SearchPanel final : public QWidget {
    Q_OBJECT
public:
    SearchPanel(const ReaderBook& book, const ReaderTexts& texts, QWidget* parent = nullptr);
    ~SearchPanel() override;

    void Search(const QString& query);
    QLineEdit* Edit() const { return edit_; }
    QListWidget* Results() const { return results_; }

signals:
    void pageRequested(const std::string& bookPath, const QStringList& words);
    // The search is done and the list shows this many pages.
    void searchFinished(int pages);

private:
    void ShowResults();

    const ReaderBook& book_;
    const ReaderTexts& texts_;
    QLineEdit* edit_;
    QListWidget* results_;
    QLabel* status_;
    std::unique_ptr<SearchIndex> index_;
    QFutureWatcher<SearchIndex> watcher_;
    std::atomic_bool cancelled_ {false};
    QString query_;
};

} // namespace folivo::reader
