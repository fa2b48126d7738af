/*
 * Gathers what was held back from a page into one line: how many items, and from which hosts. Each
 * HeldBack() adds to count_ and hosts_, writes the text anew and shows the bar; Clear() empties
 * all of it and hides the bar. The close button only hides it, so the count goes on and the next
 * item held back brings the bar up again.
 */
#include "ui/NetworkNotice.h"

#include "reading/ReaderTexts.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QUrl>

namespace folivo::reader {

namespace {

constexpr int kHostsNamed = 3;

} // namespace

NetworkNotice::NetworkNotice(const ReaderTexts& texts, QWidget* parent) : QToolBar(parent), texts_(texts)
{
    setObjectName("networkNotice");
    setMovable(false);
    setFloatable(false);
    // Not a bar the reader shows or hides from the tool bars' menu.
    toggleViewAction()->setVisible(false);
    setStyleSheet(QStringLiteral("QToolBar#networkNotice { background: #fff4c2; border-bottom: 1px solid #d9c36c; }"
                                 "QToolBar#networkNotice QLabel { color: #3a3000; }"));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(18, 18));
    addWidget(icon);
    text_ = new QLabel(this);
    text_->setObjectName("networkNoticeText");
    text_->setTextFormat(Qt::PlainText);
    // Taking up the spare width pushes the close button to the far end of the bar.
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    text_->setContentsMargins(6, 0, 6, 0);
    addWidget(text_);
    auto* close = new QToolButton(this);
    close->setObjectName("closeNetworkNotice");
    close->setAutoRaise(true);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setToolTip(QString::fromStdString(texts_.Text("Close")));
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    addWidget(close);
    hide();
}

void NetworkNotice::HeldBack(const QUrl& url)
{
    ++count_;
    const QString host = url.host().isEmpty() ? url.scheme() + u':' : url.host();
    if (!hosts_.contains(host))
        hosts_.append(host);
    // A host is named once however many items it had, in order of first appearance. Four hosts a,
    // b, c and d read "a, b, c, …".
    QStringList named = hosts_.mid(0, kHostsNamed);
    if (hosts_.size() > kHostsNamed)
        named.append(QStringLiteral("\u2026"));
    const QString where = named.join(QStringLiteral(", "));
    // The marker %1 stands for the hosts in the first text but for the number in the second, so
    // there the count must be filled in before the hosts.
    if (count_ == 1)
        text_->setText(
            QString::fromStdString(
                texts_.Text(
                    "This book does not load content from the internet: one item of this page was held back (%1)."))
                .arg(where));
    else
        text_->setText(
            QString::fromStdString(
                texts_.Text(
                    "This book does not load content from the internet: %1 items of this page were held back (%2)."))
                .arg(count_)
                .arg(where));
    show();
}

void NetworkNotice::Clear()
{
    count_ = 0;
    hosts_.clear();
    text_->clear();
    hide();
}

QString NetworkNotice::Text() const { return text_->text(); }

} // namespace folivo::reader
