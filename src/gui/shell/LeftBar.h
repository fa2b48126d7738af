#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QToolButton;

namespace folivo::gui {

class ClickLabel;

// The navigation bar: four page labels with the ball at the current one, and
// the task list that can be folded away. It only reports clicks; the main
// window decides what they do.
class TfrmLeftBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 168;

    explicit TfrmLeftBar(QWidget* parent = nullptr);

    // Moves the ball to the label's top, as a click on it does.
    void MoveBallTo(QLabel* label);
    QLabel* Ball() const { return ball_; }

signals:
    // A navigation label (lblBasic, lblAbout, lblMenu, lblViewer) or a task
    // label (lbltkBasic, lbltkToc, lbltkLogo, lbltkIcon) was clicked.
    void navClicked(QObject* sender);
    void taskClicked(QObject* sender);

private:
    ClickLabel* AddNavLabel(QWidget* panel, int top, const char* name, const QString& text, const QString& icon);
    ClickLabel* AddTaskLabel(QWidget* panel, int top, const char* name, const QString& text, const QString& hint,
                             const QString& icon);
    void ToggleTasks();

    QLabel* ball_;
    ClickLabel* showTask_; // imgShowTask
    QToolButton* hiddenGlyph_; // btnShowTask: holds the other arrow
    QWidget* tasks_; // pnlTask
};

} // namespace folivo::gui
