/*
 * Turns a plain label into something to point at and click, and builds web links on it. Enter,
 * leave and SetLooks all end in ApplyLook, which picks font and text colour from the hover state;
 * press and release together decide a click.
 */
#include "shell/LinkLabel.h"

#include "common/Dialogs.h"
#include "shell/Skin.h"

#include <QMouseEvent>

namespace folivo::gui {

void ClickLabel::SetLooks(const QFont& normal, const QColor& normalColor, const QFont& hover, const QColor& hoverColor)
{
    normalFont_ = normal;
    normalColor_ = normalColor;
    hoverFont_ = hover;
    hoverColor_ = hoverColor;
    looks_ = true;
    ApplyLook();
}

void ClickLabel::ApplyLook()
{
    // Without SetLooks the label keeps the font and colours it has.
    if (!looks_)
        return;
    setFont(hovered_ ? hoverFont_ : normalFont_);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, hovered_ ? hoverColor_ : normalColor_);
    setPalette(p);
}

void ClickLabel::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    ApplyLook();
    QLabel::enterEvent(event);
}

void ClickLabel::leaveEvent(QEvent* event)
{
    hovered_ = false;
    ApplyLook();
    QLabel::leaveEvent(event);
}

void ClickLabel::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // Emitted last, when pressed_ is reset and the base class is done, so a receiver that opens a
    // dialog finds no press pending.
    if (click)
        emit clicked();
}

LinkLabel::LinkLabel(const QString& text, QUrl target, QWidget* parent)
    : ClickLabel(text, parent), target_(std::move(target))
{
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    SetLooks(underlined, kLinkColor, underlined, kLinkHoverColor);
    connect(this, &ClickLabel::clicked, this, [this] { AppDialogs().OpenUrl(target_); });
}

} // namespace folivo::gui
