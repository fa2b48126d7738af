/*
 * Keeps a filtered list in step with an index that may still be growing. Refresh() gets the sorted
 * keywords, on a pool thread while the book is partial and directly once it is whole, and Show()
 * puts them into the model and restores the selection. Typing goes through Filter(), and OpenRow()
 * turns a row into placeRequested. The flags complete_ and sorting_ are read and written on the
 * window's thread, not in the pool task, so they have no lock.
 */
#include "ui/KeywordPanel.h"

#include "reading/KeywordModel.h"
#include "reading/ReaderTexts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace folivo::reader {

namespace {

// How often a list over part of the book takes in what came since.
constexpr int kGrowingMs = 1500;

} // namespace

KeywordPanel::KeywordPanel(std::shared_ptr<KeywordIndex> index, const ReaderTexts& texts, QWidget* parent)
    : QWidget(parent), index_(std::move(index)), texts_(texts)
{
    setObjectName("keywordPanel");
    edit_ = new QLineEdit(this);
    edit_->setObjectName("keywordEdit");
    edit_->setClearButtonEnabled(true);
    edit_->setPlaceholderText(QString::fromStdString(texts_.Text("Type a keyword")));
    status_ = new QLabel(this);
    status_->setObjectName("keywordStatus");
    status_->setWordWrap(true);
    model_ = new KeywordModel;
    model_->setParent(this);
    list_ = new QListView(this);
    list_->setObjectName("keywordList");
    list_->setModel(model_);
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(edit_);
    layout->addWidget(status_);
    layout->addWidget(list_, 1);

    connect(edit_, &QLineEdit::textChanged, this, &KeywordPanel::Filter);
    // Enter opens the current row, or the first one if none is current; on an empty list OpenRow()
    // turns row 0 down.
    connect(edit_, &QLineEdit::returnPressed, this,
            [this] { OpenRow(list_->currentIndex().isValid() ? list_->currentIndex().row() : 0); });
    edit_->installEventFilter(this);
    connect(list_, &QListView::activated, this, [this](const QModelIndex& at) { OpenRow(at.row()); });

    growing_ = new QTimer(this);
    growing_->setInterval(kGrowingMs);
    // A hidden panel skips its turn but the timer runs on, so the list catches up at the first
    // tick after it is shown.
    connect(growing_, &QTimer::timeout, this, [this] {
        if (isVisible())
            Refresh(false);
    });
}

void KeywordPanel::Refresh(bool complete)
{
    // The complete list is final: once it is taken, further calls change nothing.
    if (complete_)
        return;
    if (complete) {
        complete_ = true;
        growing_->stop();
    } else if (!growing_->isActive()) {
        growing_->start();
    }
    // One partial sort at a time: a request that comes during one is dropped, and a later tick
    // asks again. The complete request does not wait for it.
    if (sorting_ && !complete)
        return;
    // Sorting a large book's keywords takes a while; the window stays free
    // meanwhile. Once the book is whole, the index has them sorted already.
    sorting_ = true;
    // The panel may be gone before the sort ends. The task therefore shares ownership of the
    // index, and looks at the panel only back on the application's thread.
    QPointer<KeywordPanel> self(this);
    std::shared_ptr<KeywordIndex> index = index_;
    if (complete) {
        Show(index->Sorted());
        return;
    }
    QThreadPool::globalInstance()->start([self, index] {
        std::shared_ptr<const KeywordIndex::Keywords> sorted = index->Sorted();
        QMetaObject::invokeMethod(
            qApp,
            [self, sorted = std::move(sorted)]() mutable {
                // A partial list that arrives after the complete one is dropped, or it would
                // replace the whole book's keywords.
                if (self && !self->complete_)
                    self->Show(std::move(sorted));
            },
            Qt::QueuedConnection);
    });
}

void KeywordPanel::Show(std::shared_ptr<const KeywordIndex::Keywords> keywords)
{
    sorting_ = false;
    // Remembered by its text, not its row, because new keywords shift the rows: what was row 4 may
    // now be row 9. It must be read before the model changes.
    const QString current = list_->currentIndex().data().toString();
    model_->SetKeywords(std::move(keywords));
    // The first row is the fallback if the old keyword is not in the new list.
    if (model_->rowCount() > 0)
        list_->setCurrentIndex(model_->index(0));
    for (int row = 0; row < model_->rowCount() && !current.isEmpty(); ++row)
        if (model_->index(row).data().toString() == current) {
            list_->setCurrentIndex(model_->index(row));
            list_->scrollTo(list_->currentIndex());
            break;
        }
    ShowStatus();
    if (complete_)
        emit completeShown();
}

void KeywordPanel::Filter(const QString& text)
{
    // The selection goes back to the first match, so Enter in the box opens that one.
    model_->SetFilter(text);
    if (model_->rowCount() > 0) {
        list_->setCurrentIndex(model_->index(0));
        list_->scrollToTop();
    }
    ShowStatus();
}

void KeywordPanel::OpenRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return;
    const KeywordIndex::Place& place = model_->PlaceAt(row);
    emit placeRequested(place.path, place.fragment);
}

void KeywordPanel::ShowStatus()
{
    const QString all = QString::number(model_->KeywordCount());
    // A filter of spaces alone counts as none and shows the plain total; otherwise 3 matches in
    // 120 give "3 of 120 keywords".
    QString status = model_->Filter().trimmed().isEmpty()
                       ? QString::fromStdString(texts_.Text("%1 keywords")).replace(QLatin1String("%1"), all)
                       : QString::fromStdString(texts_.Text("%1 of %2 keywords"))
                             .replace(QLatin1String("%1"), QString::number(model_->MatchedCount()))
                             .replace(QLatin1String("%2"), all);
    if (!complete_)
        status += QStringLiteral(" \u2013 ") + QString::fromStdString(texts_.Text("the book is still being read"));
    status_->setText(status);
}

bool KeywordPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Up and down in the box move through the list, as in a help index.
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown || key == Qt::Key_PageUp) &&
            model_->rowCount() > 0) {
            // The list gets the key while the focus stays in the box; returning true keeps the box
            // from handling it too.
            QCoreApplication::sendEvent(list_, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace folivo::reader
