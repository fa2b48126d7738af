/*
 * Draws a search box over a list of matching pages and fills that list while the book is still
 * being read. One background thread reads the pages into a shared index, and a one-thread pool
 * runs the queries against it. StartSearch and SearchAgain ask session_ for a run, Run carries it
 * out on the pool, and the answers come back through the event queue to ShowResults, which passes
 * them to session_ and draws the change it returns. Widgets and session_ are used on the panel's
 * own thread; the workers meet it through the index, the scheduler and atomic flags. The
 * destructor has to stop both workers before the members go.
 */
#include "ui/SearchPanel.h"

#include "io/PageCharset.h"
#include "reading/IndexScheduler.h"
#include "reading/KeywordIndex.h"
#include "reading/ReaderBook.h"
#include "reading/ReaderState.h"
#include "reading/ReaderTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace folivo::reader {

namespace {

// What a row carries besides its title, which is the item's ordinary text. SetHit writes these
// roles; HitDelegate reads them all but the path, which serves to open the page and to find a row
// again.
constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kSnippetRole = Qt::UserRole + 2;
constexpr int kLocationRole = Qt::UserRole + 3;
constexpr int kHitStartRole = Qt::UserRole + 4;
constexpr int kHitLengthRole = Qt::UserRole + 5;
constexpr int kCountRole = Qt::UserRole + 6;
constexpr int kPadding = 6;
// Snippets cut before the first results are shown; the rest follow.
constexpr size_t kFirstSnippets = 40;
// Both cores read the book; a page's work is independent of the others'.
constexpr int kIndexThreads = 2;
constexpr int kProgressMs = 120;
// When the start page never finishes loading, reading begins anyway.
constexpr int kIndexLatestStartMs = 2000;
// While a search reads the pages holding its words, the list follows at most this often.
constexpr std::chrono::milliseconds kInterimResults {150};

// The snippet drawn so that its hit is always in view: the text before the
// hit gives way (elided at its start) before the hit does.
void DrawSnippet(QPainter* painter, const QFont& font, const QRect& line, const QString& snippet, qsizetype hitStart,
                 qsizetype hitLength)
{
    // The painter must come in with this same font set: the plain text and the lead are drawn
    // before any setFont here, and only the measuring uses the parameter.
    const QFontMetrics metrics(font);
    const int baseline = line.top() + metrics.ascent();
    // A negative start or a hit reaching past the snippet's end means there is nothing to mark, so
    // the text is drawn plain and cut at its end.
    if (hitStart < 0 || hitStart + hitLength > snippet.size()) {
        painter->drawText(line.left(), baseline, metrics.elidedText(snippet, Qt::ElideRight, line.width()));
        return;
    }
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics boldMetrics(bold);
    const QString hit = snippet.mid(hitStart, hitLength);
    const int hitWidth = std::min(boldMetrics.horizontalAdvance(hit), line.width());
    QString lead = snippet.left(hitStart);
    int leadWidth = metrics.horizontalAdvance(lead);
    const int leadRoom = std::max(0, std::min(line.width() / 3, line.width() - hitWidth));
    if (leadWidth > leadRoom) {
        lead = metrics.elidedText(lead, Qt::ElideLeft, leadRoom);
        leadWidth = metrics.horizontalAdvance(lead);
    }
    int x = line.left();
    painter->drawText(x, baseline, lead);
    x += leadWidth;
    painter->setFont(bold);
    painter->drawText(x, baseline, boldMetrics.elidedText(hit, Qt::ElideRight, line.right() - x));
    // Advances by the full width of the hit even if it was drawn cut. A hit too long for the line
    // thus pushes x past the right edge, and the text after it is skipped.
    x += boldMetrics.horizontalAdvance(hit);
    painter->setFont(font);
    if (x < line.right())
        painter->drawText(x, baseline,
                          metrics.elidedText(snippet.mid(hitStart + hitLength), Qt::ElideRight, line.right() - x));
}

// Three lines per hit: the page's title in bold, where the page lies in the
// book, and the text around the first hit.
class HitDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A copy, because the option is const and its text has to be taken out before the style
        // draws the row.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString title = opt.text;
        // With the text gone the style draws just the row's background, selection and focus; the
        // title would otherwise appear a second time beneath the three lines drawn here.
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        // Half the padding goes above and half below, 3 + 3 of the 6 that sizeHint adds to the
        // three line heights. The two methods must change together, the 0.85 of the small font
        // included, or the last line is clipped.
        const QRect area = opt.rect.adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2);
        const bool selected = opt.state & QStyle::State_Selected;
        QFont bold = opt.font;
        bold.setBold(true);
        QFont small = opt.font;
        small.setPointSizeF(opt.font.pointSizeF() * 0.85);
        const QFontMetrics boldMetrics(bold);
        const QFontMetrics smallMetrics(small);
        const QFontMetrics metrics(opt.font);
        const QColor text = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor dim = opt.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText);
        painter->save();
        int top = area.top();
        painter->setFont(bold);
        painter->setPen(text);
        painter->drawText(area.left(), top + boldMetrics.ascent(),
                          boldMetrics.elidedText(title, Qt::ElideRight, area.width()));
        top += boldMetrics.height();
        painter->setFont(small);
        painter->setPen(dim);
        // How often the page holds the query, at the line's end; where the page lies gives way first.
        const QString count = index.data(kCountRole).toString();
        const int countWidth = count.isEmpty() ? 0 : smallMetrics.horizontalAdvance(count);
        if (countWidth > 0)
            painter->drawText(area.right() - countWidth, top + smallMetrics.ascent(), count);
        // The location is cut in its middle, which keeps both its start and its end readable. In
        // an area 200 wide, a count of 40 leaves it 200 - 40 - 6 = 154; without a count it has all
        // 200.
        painter->drawText(
            area.left(), top + smallMetrics.ascent(),
            smallMetrics.elidedText(index.data(kLocationRole).toString(), Qt::ElideMiddle,
                                    std::max(0, area.width() - countWidth - (countWidth ? kPadding : 0))));
        top += smallMetrics.height();
        painter->setFont(opt.font);
        painter->setPen(text);
        DrawSnippet(painter, opt.font, QRect(area.left(), top, area.width(), metrics.height()),
                    index.data(kSnippetRole).toString(), index.data(kHitStartRole).toLongLong(),
                    index.data(kHitLengthRole).toLongLong());
        painter->restore();
    }

    // The height depends on the fonts alone and not on the row, which is what lets the list be set
    // to uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        QFont bold = option.font;
        bold.setBold(true);
        QFont small = option.font;
        small.setPointSizeF(option.font.pointSizeF() * 0.85);
        return {200, QFontMetrics(bold).height() + QFontMetrics(small).height() + QFontMetrics(option.font).height() +
                         kPadding};
    }
};

} // namespace

SearchPanel::SearchPanel(const ReaderBook& book, const ReaderTexts& texts, ReaderState* state, QWidget* parent)
    : QWidget(parent), book_(book), texts_(texts), state_(state), index_(std::make_shared<SearchIndex>()),
      keywords_(std::make_shared<KeywordIndex>()), scheduler_(std::make_shared<IndexScheduler>(*index_))
{
    // Set before any reading can start, so that no page is read without its keywords being
    // collected. The indexing thread later sorts this same object.
    scheduler_->CollectKeywords(keywords_.get());
    setObjectName("searchPanel");
    edit_ = new QLineEdit(this);
    edit_->setObjectName("searchEdit");
    edit_->setClearButtonEnabled(true);
    edit_->setPlaceholderText(QString::fromStdString(texts_.Message("MSG_PAGE_SEARCH")) + QStringLiteral("\u2026"));
    edit_->setToolTip(QString::fromStdString(texts_.Text("Whole words; \"quotes\" find a phrase")));
    auto* go = new QToolButton(this);
    go->setObjectName("searchButton");
    go->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    go->setToolTip(QString::fromStdString(texts_.Message("MSG_PAGE_SEARCH")));
    history_ = new QToolButton(this);
    history_->setObjectName("searchHistory");
    history_->setArrowType(Qt::DownArrow);
    history_->setToolTip(QString::fromStdString(texts_.Text("Recent searches")));
    history_->setPopupMode(QToolButton::InstantPopup);
    history_->setMenu(new QMenu(history_));
    // The menu is filled each time it opens, so searches made since the last time are in it.
    connect(history_->menu(), &QMenu::aboutToShow, this, &SearchPanel::FillHistory);
    history_->setVisible(state_ != nullptr);
    history_->setEnabled(state_ && !state_->SearchHistory().isEmpty());
    titlesOnly_ = new QCheckBox(QString::fromStdString(texts_.Text("Search titles only")), this);
    titlesOnly_->setObjectName("searchTitlesOnly");
    results_ = new QListWidget(this);
    results_->setObjectName("searchResults");
    results_->setItemDelegate(new HitDelegate(results_));
    // The list may then measure one row for all of them, which counts when a common word finds a
    // great many pages.
    results_->setUniformItemSizes(true);
    status_ = new QLabel(this);
    status_->setObjectName("searchStatus");
    status_->setWordWrap(true);
    order_ = new QLabel(this);
    order_->setObjectName("searchInOrder");
    order_->setTextFormat(Qt::RichText);
    order_->hide();
    connect(order_, &QLabel::linkActivated, this, &SearchPanel::ShowInOrder);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit_);
    row->addWidget(history_);
    row->addWidget(go);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(row);
    layout->addWidget(titlesOnly_);
    layout->addWidget(status_);
    layout->addWidget(order_);
    layout->addWidget(results_, 1);

    // textEdited reports the user's typing but not setText, so Search has to start its own run.
    // Typing asks with prefix set, and half-typed words stay out of the history; Return and the
    // button ask without it and are remembered.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { StartSearch(text, true); });
    connect(edit_, &QLineEdit::returnPressed, this, [this] {
        Remember(edit_->text());
        StartSearch(edit_->text(), false);
    });
    edit_->installEventFilter(this);
    connect(go, &QToolButton::clicked, this, [this] {
        Remember(edit_->text());
        StartSearch(edit_->text(), false);
    });
    connect(titlesOnly_, &QCheckBox::toggled, this, [this] { StartSearch(edit_->text(), false); });
    // Opening a result also records the query, since it may have been typed without Return. The
    // parts to highlight come from the session's query, not from the text now in the box.
    auto open = [this](QListWidgetItem* item) {
        Remember(edit_->text());
        emit pageRequested(item->data(kPathRole).toString().toStdString(), session_.Query().HighlightParts());
    };
    connect(results_, &QListWidget::itemClicked, this, open);
    connect(results_, &QListWidget::itemActivated, this, open);

    // One search at a time: a new one cancels the one before, which ends soon.
    searches_.setMaxThreadCount(1);
    // The indexing thread only stores its counters; this timer looks at them on the panel's
    // thread, so a fast run of pages doesn't flood the event queue.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, &SearchPanel::OnIndexProgress);
    progressTimer_->start();

    // Does nothing if a search has started the reading before then.
    QTimer::singleShot(kIndexLatestStartMs, this, &SearchPanel::StartIndexing);
}

void SearchPanel::StartIndexing()
{
    // The thread stays joinable after its work is done, because only the destructor joins it. The
    // book is therefore read at most once per panel.
    if (indexer_.joinable())
        return;
    // Both cores read the book's pages into the index; nothing of it is
    // written anywhere.
    std::shared_ptr<IndexScheduler> scheduler = scheduler_;
    // Named here, so that a search started next can read its pages ahead.
    scheduler->BeginBook(book_);
    std::shared_ptr<KeywordIndex> keywords = keywords_;
    // The thread uses the book, the stop flag and the counters through this, so the panel may not
    // go away before it is joined.
    indexer_ = std::thread([this, scheduler, keywords] {
        scheduler->AddBook(book_, &stopIndex_, kFallbackCharset, kIndexThreads, [this](size_t added, size_t total) {
            indexedPages_ = added;
            pagesToIndex_ = total;
        });
        if (!stopIndex_.load()) {
            // Sorted here, so that the keyword tab shows the whole list at once.
            keywords->Sorted();
            // The flag is set before the call is queued, because OnIndexProgress reads it to learn
            // that the reading is over. A reading that was stopped never gets here, so a partial
            // index is not taken for a whole one.
            indexDone_ = true;
            QMetaObject::invokeMethod(this, &SearchPanel::OnIndexProgress, Qt::QueuedConnection);
        }
    });
}

void SearchPanel::PageLoading(bool loading) { scheduler_->PageLoading(loading); }

SearchPanel::~SearchPanel()
{
    // Both flags are raised before either wait, so the two workers wind down at the same time.
    // Waiting first would hold the window until the whole book was read.
    stopIndex_ = true;
    if (cancelSearch_)
        *cancelSearch_ = true;
    if (indexer_.joinable())
        indexer_.join();
    searches_.waitForDone();
}

bool SearchPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Down in the search box goes on to the results.
    if (watched == edit_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && results_->count() > 0) {
        // A row chosen earlier stays current, and the first is picked only when there is none. The
        // key is consumed here; with an empty list it goes on to the box as usual.
        results_->setFocus();
        if (!results_->currentItem())
            results_->setCurrentRow(0);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void SearchPanel::Search(const QString& query)
{
    // The box takes the text with its spaces tidied, and the history and the run then use what the
    // box holds, so all three agree.
    edit_->setText(query.simplified());
    Remember(edit_->text());
    StartSearch(edit_->text(), false);
}

void SearchPanel::Remember(const QString& text)
{
    // Without a state there is no history to keep, and a blank query is not worth an entry.
    if (!state_ || text.trimmed().isEmpty())
        return;
    state_->AddSearch(text);
    history_->setEnabled(true);
}

void SearchPanel::FillHistory()
{
    QMenu* menu = history_->menu();
    menu->clear();
    if (!state_)
        return;
    for (const QString& query : state_->SearchHistory()) {
        QAction* action = menu->addAction(query);
        connect(action, &QAction::triggered, this, [this, query] { Search(query); });
    }
}

void SearchPanel::StartSearch(const QString& text, bool prefix)
{
    // The session may decline, in which case the run under way and the list are left as they are.
    // Whether the index is complete is read now and travels with the run.
    if (std::optional<SearchSession::Run> run = session_.Ask(text, prefix, indexDone_.load(), titlesOnly_->isChecked()))
        Run(std::move(*run));
}

void SearchPanel::SearchAgain()
{
    // Called often, at every timer tick among others; the session decides whether a new run is
    // due, and without one nothing happens.
    if (std::optional<SearchSession::Run> run = session_.More(indexDone_.load()))
        Run(std::move(*run));
}

void SearchPanel::Run(SearchSession::Run run)
{
    // Comes before the test for an empty query, so that emptying the box also ends a search still
    // running.
    if (cancelSearch_)
        *cancelSearch_ = true;
    if (run.query.IsEmpty()) {
        results_->clear();
        ShowStatus(0, true);
        order_->hide();
        return;
    }
    // Has to come before the run is queued: it names the book to the scheduler on this thread, and
    // the run may want to read that book's pages ahead.
    StartIndexing();
    // Each run has a flag of its own. With a single shared one, clearing it for the new run would
    // revive the old run before it had noticed the cancel.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    cancelSearch_ = cancel;
    std::shared_ptr<SearchIndex> index = index_;
    std::shared_ptr<IndexScheduler> scheduler = scheduler_;
    QPointer<SearchPanel> self(this);
    searches_.start([self, index, scheduler, run = std::move(run), cancel] {
        const SearchQuery& query = run.query;
        const uint64_t generation = run.generation;
        const bool complete = run.complete;
        // Answers are posted to the panel's thread, as widgets may not be touched from the pool.
        // One may already be queued when its run is cancelled, so it carries its generation for
        // the session to judge.
        auto answer = [&](std::vector<SearchIndex::Hit> hits, SearchSession::Kind kind) {
            QMetaObject::invokeMethod(
                self,
                [self, generation, complete, kind, hits = std::move(hits)]() mutable {
                    if (self)
                        self->ShowResults(generation, std::move(hits), complete, kind);
                },
                Qt::QueuedConnection);
        };
        if (run.readAhead) {
            // The pages that hold the query's words are read ahead of the
            // rest, and each few of them shows at once.
            auto shown = std::chrono::steady_clock::time_point();
            scheduler->ReadPagesHolding(
                query, cancel.get(),
                [&] {
                    // Calls that come too soon are dropped, not put off. After a list at 0 ms, a
                    // call at 100 ms is skipped and one at 160 ms searches again; whatever was
                    // skipped is in the final search below.
                    const auto now = std::chrono::steady_clock::now();
                    if (now - shown < kInterimResults)
                        return;
                    shown = now;
                    std::vector<SearchIndex::Hit> hits = index->Find(query, cancel.get(), kFirstSnippets);
                    if (!cancel->load() && !hits.empty())
                        answer(std::move(hits), SearchSession::Kind::Interim);
                },
                kIndexThreads);
            if (cancel->load())
                return;
        }
        std::vector<SearchIndex::Hit> hits = index->Find(query, cancel.get(), kFirstSnippets);
        if (cancel->load())
            return;
        // Find returns every hit but cuts snippets for the first 40 only. With 100 hits, the list
        // is answered at once, then rows 40 to 99 get their snippets and the whole list is sent
        // once more.
        const bool more = hits.size() > kFirstSnippets;
        // Passed as a copy, because the loop below still fills snippets in this vector; the last
        // answer can move it.
        answer(hits, SearchSession::Kind::Final);
        if (!more)
            return;
        // The remaining snippets, while the reader looks at the first results.
        for (size_t k = kFirstSnippets; k < hits.size() && !cancel->load(); ++k)
            index->FillSnippet(hits[k]);
        if (!cancel->load())
            answer(std::move(hits), SearchSession::Kind::Snippets);
    });
}

namespace {

// Writes every field of the row, so it serves both for a new item and for one whose snippet
// arrived later.
void SetHit(QListWidgetItem* item, const SearchIndex::Hit& hit, const ReaderTexts& texts)
{
    item->setText(hit.title);
    item->setData(
        kCountRole,
        hit.count == 1
            ? QString::fromStdString(texts.Text("1 hit"))
            : QString::fromStdString(texts.Text("%1 hits")).replace(QLatin1String("%1"), QString::number(hit.count)));
    item->setData(kPathRole, QString::fromStdString(hit.path));
    item->setData(kLocationRole, hit.location);
    item->setData(kSnippetRole, hit.snippet);
    item->setData(kHitStartRole, qlonglong(hit.snippetHitStart));
    item->setData(kHitLengthRole, qlonglong(hit.snippetHitLength));
    item->setToolTip(hit.snippet);
}

} // namespace

void SearchPanel::ShowResults(uint64_t generation, std::vector<SearchIndex::Hit> hits, bool complete,
                              SearchSession::Kind kind)
{
    // No change means the answer is not wanted any more, and the list must stay untouched.
    const std::optional<SearchSession::Change> change = session_.Answer(generation, std::move(hits), complete, kind);
    if (!change)
        return;
    ShowChange(*change);
    // Late snippets alter the text of rows already reported, so the signals are not sent again.
    if (kind == SearchSession::Kind::Snippets)
        return;
    const int shown = results_->count();
    emit resultsShown(shown);
    // A run begun while pages were still missing counts as incomplete even if the reading ended
    // meanwhile. Searching again at once gives the list its final answer without waiting for
    // another event.
    if (change->finished)
        emit searchFinished(shown);
    else if (kind == SearchSession::Kind::Final && indexDone_.load())
        SearchAgain();
}

// Brings the list in line with the session's rows. Item k must always stand for row k, since
// filled rows are found by their number. With 40 rows shown, appendedFrom 40 and 45 rows in the
// session, items 40 to 44 are added.
void SearchPanel::ShowChange(const SearchSession::Change& change)
{
    const std::vector<SearchIndex::Hit>& rows = session_.Rows();
    // Holds back repainting until all rows are in place, which avoids flicker and a redraw for
    // each row.
    results_->setUpdatesEnabled(false);
    if (change.reset)
        results_->clear();
    // Rows already shown stay where they are; new ones go below them.
    for (size_t k = change.reset ? 0 : change.appendedFrom; k < rows.size(); ++k)
        SetHit(new QListWidgetItem(results_), rows[k], texts_);
    for (const size_t row : change.filled)
        SetHit(results_->item(int(row)), rows[row], texts_);
    results_->setUpdatesEnabled(true);
    ShowStatus(rows.size(), session_.Complete());
    // Hits that belong higher up but were added below, so as not to move rows under the reader's
    // eyes; the link offers to sort them in.
    const size_t later = session_.LaterOutOfOrder();
    order_->setVisible(later > 0);
    if (later > 0)
        order_->setText(QStringLiteral("<a href=\"order\">") +
                        QString::fromStdString(texts_.Text("%1 more – show in order"))
                            .replace(QLatin1String("%1"), QString::number(later))
                            .toHtmlEscaped() +
                        QStringLiteral("</a>"));
}

void SearchPanel::ShowInOrder()
{
    // Kept as a path, because the redraw may clear the list and delete the item itself.
    const QString current = results_->currentItem() ? results_->currentItem()->data(kPathRole).toString() : QString();
    ShowChange(session_.ShowInOrder());
    for (int k = 0; k < results_->count() && !current.isEmpty(); ++k)
        if (results_->item(k)->data(kPathRole).toString() == current)
            results_->setCurrentRow(k);
}

void SearchPanel::ShowStatus(size_t pages, bool complete)
{
    QString status = session_.Query().IsEmpty()
                       ? QString()
                       : QString::fromStdString(texts_.Text("Pages found:")) + u' ' + QString::number(pages);
    // The counter is left out until the indexing thread has reported a total. A partial list reads
    // like "Pages found: 12 – Reading the book's pages... 30/200".
    if (!complete && pagesToIndex_.load() > 0)
        status += QStringLiteral(" \u2013 ") + QString::fromStdString(texts_.Text("Reading the book's pages...")) +
                  u' ' + QString::number(indexedPages_.load()) + u'/' + QString::number(pagesToIndex_.load());
    // Pages left out of the index are said, never passed over in silence.
    const std::vector<std::pair<std::string, std::string>> skipped = scheduler_->SkippedPages();
    // The label gives just the number of skipped pages; their paths and reasons go to its tooltip,
    // one to a line. This part appears even when the query is empty.
    QString skippedList;
    if (!skipped.empty()) {
        status += (status.isEmpty() ? QString() : QStringLiteral("\n")) +
                  QString::fromStdString(texts_.Text("%1 pages were not searched (too large)"))
                      .replace(QLatin1String("%1"), QString::number(skipped.size()));
        for (const auto& [path, why] : skipped)
            skippedList += (skippedList.isEmpty() ? QString() : QStringLiteral("\n")) + QString::fromStdString(path) +
                           QStringLiteral(": ") + QString::fromStdString(why);
    }
    status_->setText(status);
    status_->setToolTip(skippedList);
}

void SearchPanel::OnIndexProgress()
{
    const bool done = indexDone_.load();
    // Both the timer and the indexing thread's queued call can arrive after the end. Whichever is
    // first stops the timer, and the test for an active timer keeps indexCompleted from being sent
    // twice.
    if (done && progressTimer_->isActive()) {
        progressTimer_->stop();
        ShowStatus(session_.Rows().size(), session_.Complete());
        emit indexCompleted();
    }
    // A list over part of the book is searched again as more pages come in.
    SearchAgain();
}

} // namespace folivo::reader
