#include "ui/SearchPanel.h"

#include "book/ReaderBook.h"
#include "book/ReaderTexts.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace folivo::reader {

namespace {

constexpr int kPathRole = Qt::UserRole + 1;
constexpr int kSnippetRole = Qt::UserRole + 2;
constexpr int kPadding = 6;

// Two lines per hit: the page's title in bold, the text around the hit below it.
class HitDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString title = opt.text;
        opt.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

        const QRect area = opt.rect.adjusted(kPadding, kPadding / 2, -kPadding, -kPadding / 2);
        const bool selected = opt.state & QStyle::State_Selected;
        QFont bold = opt.font;
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        painter->save();
        painter->setFont(bold);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(area.left(), area.top() + boldMetrics.ascent(),
                          boldMetrics.elidedText(title, Qt::ElideRight, area.width()));
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::PlaceholderText));
        const QFontMetrics metrics(opt.font);
        const QString snippet = index.data(kSnippetRole).toString();
        painter->drawText(area.left(), area.top() + boldMetrics.height() + metrics.ascent(),
                          metrics.elidedText(snippet, Qt::ElideRight, area.width()));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        QFont bold = option.font;
        bold.setBold(true);
        return {200, QFontMetrics(bold).height() + QFontMetrics(option.font).height() + kPadding};
    }
};

} // namespace

SearchPanel::SearchPanel(const ReaderBook& book, const ReaderTexts& texts, QWidget* parent)
    : QWidget(parent), book_(book), texts_(texts)
{
    setObjectName("searchPanel");
    edit_ = new QLineEdit(this);
    edit_->setObjectName("searchEdit");
    edit_->setClearButtonEnabled(true);
    edit_->setPlaceholderText(QString::fromStdString(texts_.Message("MSG_PAGE_SEARCH")) + QStringLiteral("\u2026"));
    auto* go = new QToolButton(this);
    go->setObjectName("searchButton");
    go->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    go->setToolTip(QString::fromStdString(texts_.Message("MSG_PAGE_SEARCH")));
    results_ = new QListWidget(this);
    results_->setObjectName("searchResults");
    results_->setItemDelegate(new HitDelegate(results_));
    results_->setUniformItemSizes(true);
    status_ = new QLabel(this);
    status_->setObjectName("searchStatus");
    status_->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit_);
    row->addWidget(go);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(row);
    layout->addWidget(status_);
    layout->addWidget(results_, 1);

    connect(edit_, &QLineEdit::returnPressed, this, [this] { Search(edit_->text()); });
    connect(go, &QToolButton::clicked, this, [this] { Search(edit_->text()); });
    auto open = [this](QListWidgetItem* item) {
        emit pageRequested(item->data(kPathRole).toString().toStdString(), SearchIndex::QueryWords(query_));
    };
    connect(results_, &QListWidget::itemClicked, this, open);
    connect(results_, &QListWidget::itemActivated, this, open);
    connect(&watcher_, &QFutureWatcher<SearchIndex>::finished, this, [this] {
        index_ = std::make_unique<SearchIndex>(watcher_.result());
        ShowResults();
    });
}

SearchPanel::~SearchPanel()
{
    cancelled_ = true;
    watcher_.waitForFinished();
}

void SearchPanel::Search(const QString& query)
{
    query_ = query.simplified();
    edit_->setText(query_);
    if (index_) {
        ShowResults();
        return;
    }
    if (watcher_.isRunning())
        return; // the results show when the index is ready
    status_->setText(QString::fromStdString(texts_.Text("Reading the book's pages...")));
    watcher_.setFuture(QtConcurrent::run([this] { return SearchIndex::Build(book_, &cancelled_); }));
}

void SearchPanel::ShowResults()
{
    results_->clear();
    const std::vector<SearchIndex::Hit> hits = index_->Find(query_);
    for (const SearchIndex::Hit& hit : hits) {
        auto* item = new QListWidgetItem(hit.title, results_);
        item->setData(kPathRole, QString::fromStdString(hit.path));
        item->setData(kSnippetRole, hit.snippet);
        item->setToolTip(hit.snippet);
    }
    if (query_.isEmpty())
        status_->clear();
    else
        status_->setText(QString::fromStdString(texts_.Text("Pages found:")) + u' ' + QString::number(hits.size()));
    emit searchFinished(int(hits.size()));
}

} // namespace folivo::reader
