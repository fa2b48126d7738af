#pragma once

#include <QWidget>

namespace folivo::reader {

class ReaderBook;

// The window's frame as the book wants it (size, place, title, icon), shown
// the moment the book is open, before the page view's engine starts, which
// takes most of the start-up. The reader window then opens in its place.
class StartFrame final : public QWidget {
    Q_OBJECT
public:
    StartFrame(const ReaderBook& book, const QIcon& icon);
    // Shows the frame and lets the window system draw it.
    void ShowNow();
    // Puts `window` where the frame is (unless it opens maximised) and closes
    // the frame once the window is on screen.
    void HandOver(QWidget& window);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool maximized_ = false;
};

} // namespace folivo::reader
