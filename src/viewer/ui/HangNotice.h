#pragma once

#include <QToolBar>

class QToolButton;

namespace folivo::reader {

class ReaderTexts;

// The bar under the tool bar that says the page is not responding (a script
// of its own does not end) and offers to stop it or to wait. Hidden until
// the page view's watchdog finds the page silent.
class HangNotice final : public QToolBar {
    Q_OBJECT
public:
    explicit HangNotice(const ReaderTexts& texts, QWidget* parent = nullptr);

    QToolButton* StopButton() const { return stop_; }
    QToolButton* WaitButton() const { return wait_; }

signals:
    void stopRequested();
    void waitRequested();

private:
    QToolButton* stop_;
    QToolButton* wait_;
};

} // namespace folivo::reader
