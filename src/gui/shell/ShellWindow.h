#pragma once

#include <QMainWindow>

class QHBoxLayout;
class QMenuBar;
class QStackedWidget;
class QStatusBar;

namespace folivo::gui {

// The frame every main window of the program shares: menu bar, the page area
// with its four sheets (no tabs; something else switches them), the status
// bar with its two panels, and the skin.
class TfrmShell : public QMainWindow {
    Q_OBJECT
public:
    // Page order of the page area.
    enum Sheet { tbBasic = 0, tbAbout = 1, tbViewer = 2, tbMenu = 3 };

    explicit TfrmShell(QWidget* parent = nullptr);

    QMenuBar* MainMenu() const { return mainMenu_; }
    QStackedWidget* PageControl() const { return pages_; }
    QWidget* SheetWidget(Sheet sheet) const;

protected:
    // The row below the toolbar: a window puts its navigation panel first.
    QHBoxLayout* Body() const { return body_; }

private:
    QMenuBar* mainMenu_;
    QStackedWidget* pages_;
    QStatusBar* status_;
    QHBoxLayout* body_;
};

// Embeds a page form into a sheet: it fills the sheet and follows its size.
void DockPage(QWidget* page, QWidget* host);

} // namespace folivo::gui
