/*
 * Puts up an empty window with the size, place, icon and title that a book's settings lead to,
 * then lets the real window take over. The constructor works all of this out without showing
 * anything. ShowNow brings the frame up, and HandOver comes after it, since it takes the position
 * from the visible frame.
 */
#include "ui/StartFrame.h"

#include "reading/PageText.h"
#include "reading/ReaderBook.h"
#include "reading/WindowRules.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace folivo::reader {

StartFrame::StartFrame(const ReaderBook& book, const QIcon& icon)
{
    setObjectName("startFrame");
    setWindowIcon(icon);
    const ViewerOption& viewer = book.Settings().Viewer;
    // The same title the window will show: the start page is one small read.
    const std::string start = book.StartPath();
    // Stays empty when the start page cannot be read, and WindowTitle then works from the settings
    // and the path.
    std::string pageTitle;
    const ReaderBook::Page page = book.ReadPage(start);
    if (page.status == ReaderBook::Status::Ok)
        pageTitle = PageTitle(page.data, PageCharset(page.data, kFallbackCharset)).toStdString();
    setWindowTitle(QString::fromStdString(WindowTitle(viewer, pageTitle, start)));

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    const WindowPlacement placement = PlaceWindow(viewer, Rect {area.x(), area.y(), area.width(), area.height()});
    resize(placement.size.width, placement.size.height);
    if (placement.position)
        move(placement.position->x, placement.position->y);
    maximized_ = placement.maximized;
}

void StartFrame::ShowNow()
{
    if (maximized_)
        showMaximized();
    else
        show();
    // Painting waits for events to be delivered, so they are handled here instead of whenever the
    // event loop next runs.
    QApplication::processEvents();
}

void StartFrame::HandOver(QWidget& window)
{
    if (!maximized_ && isVisible())
        window.move(pos());
    // Closed once the window has been shown, so the screen is never empty between the two.
    QTimer::singleShot(0, this, [this] { close(); });
}

void StartFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
}

} // namespace folivo::reader
