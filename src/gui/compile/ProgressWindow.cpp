/*
 * Shows progress in a frameless modal dialog and reports a cancel to its owner. Start sets the
 * range and clears the cancelled state, Advance moves the bar, and reject is the one way out that
 * counts as a cancel; the owner closes it with accept when the work is done.
 */
#include "compile/ProgressWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace folivo::gui {

TfrmBar::TfrmBar(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("TfrmBar");
    setModal(true);
    setFixedSize(522, 81);
    lblIntro_ = new QLabel(this);
    lblIntro_->setObjectName("lblIntro");
    lblIntro_->setAlignment(Qt::AlignCenter);
    QFont bold = lblIntro_->font();
    bold.setBold(true);
    lblIntro_->setFont(bold);
    lblIntro_->setGeometry(0, 7, 521, 18);
    proBar_ = new QProgressBar(this);
    proBar_->setObjectName("proBar");
    proBar_->setTextVisible(false);
    proBar_->setGeometry(8, 29, 505, 15);
    button1_ = new QPushButton(this);
    button1_->setObjectName("Button1");
    button1_->setFont(bold);
    button1_->setGeometry(224, 50, 75, 25);
    setStyleSheet("TfrmBar { border: 1px solid palette(dark); }");
    // Needs the fixed size set above, since rect() gives the half width and height to subtract.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(button1_, &QPushButton::clicked, this, &TfrmBar::reject);
}

// The flag and signal come before the close, so both are in place when exec() returns to the
// owner.
void TfrmBar::reject()
{
    cancelled_ = true;
    emit cancelRequested();
    QDialog::reject();
}

void TfrmBar::Start(int maximum, const QString& intro, const QString& cancelCaption)
{
    proBar_->setRange(0, maximum);
    proBar_->setValue(0);
    lblIntro_->setText(intro);
    button1_->setText(cancelCaption);
    cancelled_ = false;
}

// QProgressBar ignores a value above its maximum, hence the clamp: at 100 of 105, 10 steps give
// 105.
void TfrmBar::Advance(int steps, const QString& text)
{
    proBar_->setValue(qMin(proBar_->maximum(), proBar_->value() + steps));
    if (!text.isEmpty())
        lblIntro_->setText(text);
}

} // namespace folivo::gui
