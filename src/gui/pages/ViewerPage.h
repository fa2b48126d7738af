#pragma once

#include "pages/ProjectPage.h"

#include <QPixmap>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace folivo {
enum class WindowNumber : uint8_t;
}

namespace folivo::gui {

// "Viewer Style": the reader window's title, icon, splash, size and position.
class TfrmViewer : public ProjectPage {
    Q_OBJECT
public:
    explicit TfrmViewer(QWidget* parent = nullptr);

    void Bind(ProjectFile& project, const TMultiLang& lang) override;
    void ShowProject() override;

    // What the main window's task list points at.
    QCheckBox* SplashBox() const;
    QCheckBox* IconBox() const;

private:
    enum class Size { Default, FullScreen, Customize };
    enum class Position { Default, ScreenCenter, Customize };

    void BuildStyleGroup(QGroupBox* group);
    void BuildSizeGroup(QGroupBox* group);
    void BuildPositionGroup(QGroupBox* group);
    QSpinBox* MakeSpinBox(QWidget* parent, const char* name, WindowNumber which);
    // Which controls count, from the boxes and buttons as they stand.
    void ApplyRules();
    void IconTicked(bool on);
    void BrowseIcon();
    void BrowseSplash();
    void SizeChosen();
    void PositionChosen();
    // Shows the icon file in the preview; false when it cannot be drawn.
    bool ShowIcon(const QString& path);
    void ShowDefaultIcon();

    QCheckBox* chkTitle_;
    QLineEdit* edtTitle_;
    QCheckBox* chkIcon_;
    QLineEdit* edtIcon_;
    QLabel* imgIcon_;
    QPushButton* btnIcon_;
    QCheckBox* chkSplash_;
    QLineEdit* edtSplash_;
    QPushButton* btnSplash_;
    QCheckBox* chkNetwork_;
    QRadioButton* rdoDefaultSize_;
    QRadioButton* rdoFullScreen_;
    QRadioButton* rdoCustomizeSize_;
    QSpinBox* edtWidth_;
    QSpinBox* edtHeight_;
    QGroupBox* grpPosition_;
    QRadioButton* rdoDefaultPos_;
    QRadioButton* rdoScreenCenter_;
    QRadioButton* rdoCustomizePos_;
    QSpinBox* edtX_;
    QSpinBox* edtY_;
    QPixmap defaultIcon_;
    bool showing_ = false;
};

} // namespace folivo::gui
