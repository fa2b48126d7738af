#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace folivo::gui {

// The small borderless window a compile shows: a line of text, the bar and
// Cancel. Cancel closes it at once; stopping the work is its owner's job.
class TfrmBar : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBar(QWidget* parent = nullptr);

    // The bar's range 0..maximum, the first text and Cancel's caption.
    void Start(int maximum, const QString& intro, const QString& cancelCaption);
    // Moves the bar on by steps (it stops at its maximum); a text, when
    // there is one, replaces the line above it.
    void Advance(int steps, const QString& text);
    bool Cancelled() const { return cancelled_; }
    // Escape closes the window as Cancel does.
    void reject() override;

signals:
    void cancelRequested();

private:
    QLabel* lblIntro_;
    QProgressBar* proBar_;
    QPushButton* button1_;
    bool cancelled_ = false;
};

} // namespace folivo::gui
