/*
 * Builds the narrow bar on the window's left from labels placed at fixed pixel positions, with no
 * layout. The constructor fills it from top to bottom: a heading, four page labels with a ball
 * beside the current one, then a second heading over a list of tasks that folds away. A click on a
 * page label moves the ball and is then passed on as navClicked; a click on a task is passed on as
 * taskClicked and leaves the ball alone. The ball has to exist before the first MoveBallTo.
 */
#include "shell/LeftBar.h"

#include "shell/FormTranslator.h"
#include "shell/LinkLabel.h"
#include "shell/Skin.h"

#include <QFrame>
#include <QIcon>
#include <QToolButton>

namespace folivo::gui {

namespace {

constexpr int kNavTop = 34; // first navigation row below the heading
// The four rows start at 34, 60, 86 and 112; the last is 18 high and ends at 130, clear of the
// task heading at 160.
constexpr int kNavStep = 26;
constexpr int kTaskPanelTop = 160;
constexpr int kTaskStep = 34;
constexpr int kBallSize = 10;

// The label starts at 8 and is 168 - 30 = 138 wide, so it ends at 146, just where the constructor
// puts the fold arrow (kWidth - 22).
QFrame* Heading(QWidget* parent, const char* frameName, const char* labelName, const QString& text, int top)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(frameName));
    frame->setGeometry(0, top, TfrmLeftBar::kWidth, 24);
    auto* label = new QLabel(text, frame);
    label->setObjectName(QLatin1String(labelName));
    label->setGeometry(8, 0, TfrmLeftBar::kWidth - 30, 24);
    return frame;
}

// The label gets no object name, so the form translator passes over it.
QLabel* IconLabel(QWidget* parent, const QString& icon, int size, int left, int top)
{
    auto* label = new QLabel(parent);
    label->setPixmap(QIcon(icon).pixmap(size, size));
    label->setGeometry(left, top, size, size);
    return label;
}

} // namespace

TfrmLeftBar::TfrmLeftBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmLeftBar"));
    MarkAsForm(this);
    setFixedWidth(kWidth);
    // A child widget fills no background of its own unless this is set; without it the white below
    // would not show.
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    Heading(this, "pnlNavTop", "lblProjectSettings", QStringLiteral("Project Settings"), 0);
    ball_ = new QLabel(this);
    ball_->setObjectName(QStringLiteral("imgBall"));
    ball_->setPixmap(QIcon(QStringLiteral(":/icons/ball.svg")).pixmap(kBallSize, kBallSize));
    ball_->resize(kBallSize, kBallSize);

    ClickLabel* basic = AddNavLabel(this, kNavTop, "lblBasic", QStringLiteral("Basic Settings"),
                                    QStringLiteral(":/icons/nav-basic.svg"));
    AddNavLabel(this, kNavTop + kNavStep, "lblAbout", QStringLiteral("About Dialog"),
                QStringLiteral(":/icons/nav-about.svg"));
    AddNavLabel(this, kNavTop + 2 * kNavStep, "lblMenu", QStringLiteral("Viewer Option"),
                QStringLiteral(":/icons/nav-menu.svg"));
    AddNavLabel(this, kNavTop + 3 * kNavStep, "lblViewer", QStringLiteral("Viewer Style"),
                QStringLiteral(":/icons/nav-viewer.svg"));
    MoveBallTo(basic);

    QFrame* taskHeading = Heading(this, "pnlTaskTop", "lblTaskList", QStringLiteral("Task List"), kTaskPanelTop);
    // The arrow belongs to the heading, not to the folded panel, so it stays in reach while the
    // tasks are hidden.
    showTask_ = new ClickLabel(taskHeading);
    showTask_->setObjectName(QStringLiteral("imgShowTask"));
    showTask_->setPixmap(QIcon(QStringLiteral(":/icons/arrow-up.svg")).pixmap(16, 16));
    showTask_->setGeometry(kWidth - 22, 4, 16, 16);
    showTask_->setCursor(Qt::PointingHandCursor);
    hiddenGlyph_ = new QToolButton(this);
    hiddenGlyph_->setObjectName(QStringLiteral("btnShowTask"));
    hiddenGlyph_->setIcon(QIcon(QStringLiteral(":/icons/arrow-down.svg")));
    // Hidden explicitly, or it would appear together with the bar; it only stores an icon.
    hiddenGlyph_->hide();
    connect(showTask_, &ClickLabel::clicked, this, &TfrmLeftBar::ToggleTasks);

    tasks_ = new QWidget(this);
    tasks_->setObjectName(QStringLiteral("pnlTask"));
    tasks_->setGeometry(0, kTaskPanelTop + 28, kWidth, 4 * kTaskStep);
    AddTaskLabel(tasks_, 0, "lbltkBasic", QStringLiteral("Basic eBook"), QStringLiteral("Create a new eBook"),
                 QStringLiteral(":/icons/task-basic.svg"));
    AddTaskLabel(tasks_, kTaskStep, "lbltkToc", QStringLiteral("Table Of Contents"),
                 QStringLiteral("Enable Table of Contents"), QStringLiteral(":/icons/task-toc.svg"));
    AddTaskLabel(tasks_, 2 * kTaskStep, "lbltkLogo", QStringLiteral("Customize eBook Splash"),
                 QStringLiteral("Show your own splash screen on startup"), QStringLiteral(":/icons/task-logo.svg"));
    AddTaskLabel(tasks_, 3 * kTaskStep, "lbltkIcon", QStringLiteral("Customize eBook Icon"),
                 QStringLiteral("Use your own icon for eBook"), QStringLiteral(":/icons/task-icon.svg"));
}

ClickLabel* TfrmLeftBar::AddNavLabel(QWidget* panel, int top, const char* name, const QString& text,
                                     const QString& icon)
{
    IconLabel(panel, icon, 18, 18, top);
    auto* label = new ClickLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(40, top, kWidth - 44, 18);
    label->setCursor(Qt::PointingHandCursor);
    QFont normal = label->font();
    normal.setBold(true);
    QFont hover = normal;
    hover.setUnderline(true);
    label->SetLooks(normal, kNavColor, hover, kNavHoverColor);
    // The ball moves first, so a receiver of navClicked finds the bar already showing the new
    // choice.
    connect(label, &ClickLabel::clicked, this, [this, label] {
        MoveBallTo(label);
        emit navClicked(label);
    });
    return label;
}

ClickLabel* TfrmLeftBar::AddTaskLabel(QWidget* panel, int top, const char* name, const QString& text,
                                      const QString& hint, const QString& icon)
{
    IconLabel(panel, icon, 16, 10, top + 2);
    auto* label = new ClickLabel(text, panel);
    label->setObjectName(QLatin1String(name));
    label->setToolTip(hint);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(32, top + 2, kWidth - 36, kTaskStep - 4);
    label->setCursor(Qt::PointingHandCursor);
    QFont plain = label->font();
    QFont underlined = plain;
    underlined.setUnderline(true);
    label->SetLooks(plain, QColor(0x10, 0x29, 0x4d), underlined, QColor(0x10, 0x29, 0x4d));
    connect(label, &ClickLabel::clicked, this, [this, label] { emit taskClicked(label); });
    return label;
}

void TfrmLeftBar::MoveBallTo(QLabel* label)
{
    // The position is mapped into the bar, as the label's parent may be a panel inside it. For a
    // page label at 34 that is 18 high the ball goes to 34 + (18 - 10) / 2 = 38, level with its
    // middle.
    const QPoint top = label->mapTo(this, QPoint(0, 0));
    ball_->move(4, top.y() + (label->height() - kBallSize) / 2);
}

void TfrmLeftBar::ToggleTasks()
{
    // isHidden tells whether the panel itself was hidden, so folding also works while the window
    // is off screen; isVisible would be false then in either state.
    tasks_->setVisible(tasks_->isHidden());
    // The two arrows trade places, so the toggle always points the way it acts.
    const QIcon shown = QIcon(showTask_->pixmap());
    showTask_->setPixmap(hiddenGlyph_->icon().pixmap(16, 16));
    hiddenGlyph_->setIcon(shown);
}

} // namespace folivo::gui
