/*
 * Runs text searches on a web page and shows how many places match. Searching is asynchronous:
 * Find sends the words to the page, and the answer comes back later through findTextFinished to
 * ShowResult, which updates the label, the field's colour and the matchesFound signal. The typed
 * words live only in the edit field, so every repeat search reads them from there. The bar starts
 * hidden, and its hidden state decides whether a next or previous request opens it or searches.
 */
#include "ui/FindBar.h"

#include "reading/ReaderTexts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>

namespace folivo::reader {

namespace {

// The buttons show only an icon, so the tool tip carries their wording. The object name stays the
// same whatever language the tip is in.
QToolButton* BarButton(const char* name, const QIcon& icon, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setToolTip(tip);
    return button;
}

} // namespace

FindBar::FindBar(QWebEnginePage* page, const ReaderTexts& texts, QWidget* parent)
    : QWidget(parent), page_(page), texts_(texts)
{
    setObjectName("findBar");
    edit_ = new QLineEdit(this);
    edit_->setObjectName("findEdit");
    edit_->setPlaceholderText(Tr("Find in page"));
    edit_->setClearButtonEnabled(true);
    edit_->setMinimumWidth(220);
    count_ = new QLabel(this);
    count_->setObjectName("findCount");
    count_->setMinimumWidth(90);

    QStyle* look = QApplication::style();
    // The theme's icon is preferred; the style's arrow stands in where the theme has none.
    auto* previous =
        BarButton("findPrevious", QIcon::fromTheme(QStringLiteral("go-up"), look->standardIcon(QStyle::SP_ArrowUp)),
                  Tr("Previous") + QStringLiteral(" (Shift+F3)"), this);
    auto* next =
        BarButton("findNext", QIcon::fromTheme(QStringLiteral("go-down"), look->standardIcon(QStyle::SP_ArrowDown)),
                  Tr("Next") + QStringLiteral(" (F3)"), this);
    auto* close = BarButton("findClose", look->standardIcon(QStyle::SP_TitleBarCloseButton), Tr("Close"), this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->addWidget(edit_);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(count_);
    layout->addStretch();
    layout->addWidget(close);

    // Typing finds from the top of the page as the words grow.
    connect(edit_, &QLineEdit::textChanged, this, [this] { Find(false); });
    // returnPressed does not tell which modifiers were held, so they are asked for here:
    // Shift+Enter searches backward.
    connect(edit_, &QLineEdit::returnPressed, this,
            [this] { Find(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(previous, &QToolButton::clicked, this, &FindBar::FindPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::FindNext);
    connect(close, &QToolButton::clicked, this, &FindBar::Close);
    connect(page_, &QWebEnginePage::findTextFinished, this, &FindBar::ShowResult);
    hide();
}

// Call this while the old page still exists, since it is disconnected first. That keeps results of
// the old page from being shown for the new one. No search is started here; Refresh does that.
void FindBar::SetPage(QWebEnginePage* page)
{
    disconnect(page_, &QWebEnginePage::findTextFinished, this, &FindBar::ShowResult);
    page_ = page;
    connect(page_, &QWebEnginePage::findTextFinished, this, &FindBar::ShowResult);
}

QString FindBar::Tr(const char* english) const { return QString::fromStdString(texts_.Text(english)); }

void FindBar::Open()
{
    show();
    edit_->setFocus(Qt::ShortcutFocusReason);
    // With the old words selected, typing replaces them, while Enter repeats them.
    edit_->selectAll();
    if (!edit_->text().isEmpty())
        Find(false);
}

void FindBar::Close()
{
    // Without this check, closing a hidden bar would emit closed() again.
    if (isHidden())
        return;
    page_->findText(QString()); // clears the page's marks
    count_->clear();
    hide();
    emit closed();
}

void FindBar::FindNext()
{
    if (isHidden())
        Open();
    else
        Find(false);
}

// On a hidden bar this only opens it, and the search Open starts runs forward.
void FindBar::FindPrevious()
{
    if (isHidden())
        Open();
    else
        Find(true);
}

void FindBar::Refresh()
{
    if (isVisible() && !edit_->text().isEmpty())
        Find(false);
}

void FindBar::Find(bool backward)
{
    const QString words = edit_->text();
    // With no words ShowResult ignores the page's answer, so the label, the colour and the signal
    // are all reset here.
    if (words.isEmpty()) {
        page_->findText(QString());
        count_->clear();
        edit_->setStyleSheet(QString());
        emit matchesFound(0, 0);
        return;
    }
    page_->findText(words, backward ? QWebEnginePage::FindBackward : QWebEnginePage::FindFlags());
}

void FindBar::ShowResult(const QWebEngineFindTextResult& result)
{
    // An answer to earlier words can arrive after the field was emptied; it must not fill the
    // label again.
    if (edit_->text().isEmpty())
        return;
    const int count = result.numberOfMatches();
    if (count == 0) {
        count_->setText(Tr("No matches"));
        // A reddish field says "not found" before the label is read.
        edit_->setStyleSheet(QStringLiteral("QLineEdit { background: #f6d5d5; color: #000; }"));
    } else {
        // Match 2 of 7 reads "2 of 7". The placeholders are replaced by name, so a translation may
        // put them in another order.
        count_->setText(Tr("%1 of %2")
                            .replace(QLatin1String("%1"), QString::number(result.activeMatch()))
                            .replace(QLatin1String("%2"), QString::number(count)));
        // Takes away the colour a failed search left behind.
        edit_->setStyleSheet(QString());
    }
    emit matchesFound(result.activeMatch(), count);
}

// Receives the keys the edit field and buttons leave unhandled, as Qt passes those on to the
// parent widget.
void FindBar::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    if (event->matches(QKeySequence::FindNext)) {
        FindNext();
        return;
    }
    if (event->matches(QKeySequence::FindPrevious)) {
        FindPrevious();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace folivo::reader
