#pragma once

class QWidget;

namespace folivo::gui {

class TfrmAbout;
class TfrmSource;
class TfrmViewer;
class TfrmViewerMenu;

// The four editor pages the main window hosts; the window owns them once
// they are docked.
struct ProjectPages {
    TfrmSource* source = nullptr;
    TfrmAbout* about = nullptr;
    TfrmViewer* viewer = nullptr;
    TfrmViewerMenu* menu = nullptr;
};

ProjectPages CreateProjectPages(QWidget* parent);

} // namespace folivo::gui
