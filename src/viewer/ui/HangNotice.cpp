/*
 * Builds a warning bar with one text and two buttons, and passes clicks on them on as the signals
 * stopRequested and waitRequested. A click neither stops anything nor hides the bar: that is left
 * to whoever receives the signals. The texts are looked up once, in the constructor.
 */
#include "ui/HangNotice.h"

#include "reading/ReaderTexts.h"

#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace folivo::reader {

namespace {

QToolButton* TextButton(const char* name, const QString& text, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace

HangNotice::HangNotice(const ReaderTexts& texts, QWidget* parent) : QToolBar(parent)
{
    setObjectName("hangNotice");
    setMovable(false);
    setFloatable(false);
    // Not a bar the reader shows or hides from the tool bars' menu.
    toggleViewAction()->setVisible(false);
    // Both rules match by the object name set above; under another name the bar would lose its
    // colours.
    setStyleSheet(QStringLiteral("QToolBar#hangNotice { background: #fde2dc; border-bottom: 1px solid #d99a8c; }"
                                 "QToolBar#hangNotice QLabel { color: #3a1200; }"));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(18, 18));
    addWidget(icon);
    auto* text = new QLabel(QString::fromStdString(texts.Text("This page is not responding.")), this);
    text->setObjectName("hangNoticeText");
    text->setTextFormat(Qt::PlainText);
    text->setContentsMargins(6, 0, 12, 0);
    addWidget(text);
    stop_ = TextButton("stopPage", QString::fromStdString(texts.Text("Stop")), this);
    wait_ = TextButton("waitForPage", QString::fromStdString(texts.Text("Wait")), this);
    addWidget(stop_);
    addWidget(wait_);
    connect(stop_, &QToolButton::clicked, this, &HangNotice::stopRequested);
    connect(wait_, &QToolButton::clicked, this, &HangNotice::waitRequested);
    // An explicit hide() also keeps the bar from appearing with its parent when that is shown.
    hide();
}

} // namespace folivo::reader
