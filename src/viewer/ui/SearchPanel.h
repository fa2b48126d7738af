#pragma once

#include "reading/SearchIndex.h"
#include "reading/SearchSession.h"

#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTimer;
class QToolButton;

namespace folivo::reader {

class IndexScheduler;
class KeywordIndex;
class ReaderBook;
class ReaderState;
class ReaderTexts;

// Full-text search: a search box and the list of matching pages. The book's
// pages are read into the index on worker threads once the window's start
// page is up (or at the first search, or after a short while). A search runs
// on a worker of its own: while the book is still being read, it first reads
// the pages whose bytes hold its words (the list shows them as they come),
// then searches the pages read so far; as more pages come in it is searched
// again, and the rows shown stay put while later results are appended below
// (SearchSession decides; this widget shows). A new query cancels the search
// before it. Results follow the query as one types (the last word matched
// as a prefix); Return searches for whole words only.
class SearchPanel final : public QWidget {
    Q_OBJECT
public:
    // `state` keeps the book's search history (none: no history).
    SearchPanel(const ReaderBook& book, const ReaderTexts& texts, ReaderState* state = nullptr,
                QWidget* parent = nullptr);
    ~SearchPanel() override;

    // Begins reading the book into the index, unless it has begun.
    void StartIndexing();
    // The page view is loading a page (true) or has loaded it: the index's
    // readers give way to it meanwhile (IndexScheduler::PageLoading).
    void PageLoading(bool loading);
    // Searches for the query as typed in full (whole words).
    void Search(const QString& query);
    QLineEdit* Edit() const { return edit_; }
    QListWidget* Results() const { return results_; }
    QCheckBox* TitlesOnly() const { return titlesOnly_; }
    // The drop-down of the last searches.
    QToolButton* History() const { return history_; }
    // The label under the search box: pages found, reading, pages left out.
    QLabel* Status() const { return status_; }
    const SearchIndex& Index() const { return *index_; }
    // The book's keyword index, gathered by the same reading as the search index.
    std::shared_ptr<KeywordIndex> Keywords() const { return keywords_; }
    // The whole book has been read into the index.
    bool IndexComplete() const { return indexDone_.load(); }

signals:
    void pageRequested(const std::string& bookPath, const QStringList& words);
    // The list shows the first results of the query (the book may still be read).
    void resultsShown(int pages);
    // The search is done over the whole book and the list shows this many pages.
    void searchFinished(int pages);
    // The whole book has been read into the index.
    void indexCompleted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartSearch(const QString& text, bool prefix);
    // A query the reader asked for in full, or whose result they opened, joins the history.
    void Remember(const QString& text);
    void FillHistory();
    void SearchAgain();
    void Run(SearchSession::Run run);
    void ShowResults(uint64_t generation, std::vector<SearchIndex::Hit> hits, bool complete, SearchSession::Kind kind);
    void ShowChange(const SearchSession::Change& change);
    void ShowInOrder();
    void OnIndexProgress();
    void ShowStatus(size_t pages, bool complete);

    const ReaderBook& book_;
    const ReaderTexts& texts_;
    QLineEdit* edit_;
    QCheckBox* titlesOnly_;
    QToolButton* history_;
    ReaderState* state_;
    QListWidget* results_;
    QLabel* status_;
    QLabel* order_;
    QTimer* progressTimer_;

    std::shared_ptr<SearchIndex> index_;
    std::shared_ptr<KeywordIndex> keywords_;
    std::shared_ptr<IndexScheduler> scheduler_;
    std::atomic_bool stopIndex_ {false};
    std::atomic_bool indexDone_ {false};
    std::atomic<size_t> indexedPages_ {0};
    std::atomic<size_t> pagesToIndex_ {0};
    std::thread indexer_;

    QThreadPool searches_;
    std::shared_ptr<std::atomic_bool> cancelSearch_;
    SearchSession session_;
};

} // namespace folivo::reader
