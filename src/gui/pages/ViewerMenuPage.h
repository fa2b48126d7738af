#pragma once

#include "pages/ProjectPage.h"

class QCheckBox;

namespace folivo::gui {

// "Viewer Option": the reader's print, copy and view-source switches.
class TfrmViewerMenu : public ProjectPage {
    Q_OBJECT
public:
    explicit TfrmViewerMenu(QWidget* parent = nullptr);

    void Bind(ProjectFile& project, const TMultiLang& lang) override;
    void ShowProject() override;

private:
    QCheckBox* chkPrint_;
    QCheckBox* chkCopy_;
    QCheckBox* chkViewSource_;
};

} // namespace folivo::gui
