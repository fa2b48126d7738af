#pragma once

#include <QLabel>
#include <QUrl>

namespace folivo::gui {

// A label that reacts to the pointer and to clicks, as the navigation bar's
// labels and the About box's links do. Hover changes only the look; a left
// click (press and release inside) raises clicked().
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The look without and with the pointer over the label.
    void SetLooks(const QFont& normal, const QColor& normalColor, const QFont& hover, const QColor& hoverColor);
    bool Hovered() const { return hovered_; }

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyLook();

    QFont normalFont_, hoverFont_;
    QColor normalColor_, hoverColor_;
    bool looks_ = false;
    bool hovered_ = false;
    bool pressed_ = false;
};

// A web or mail link: blue and underlined with a hand cursor, red while the
// pointer is over it; a click opens the address through the Dialogs seam.
class LinkLabel : public ClickLabel {
    Q_OBJECT
public:
    LinkLabel(const QString& text, QUrl target, QWidget* parent = nullptr);
    const QUrl& Target() const { return target_; }

private:
    QUrl target_;
};

} // namespace folivo::gui
