#pragma once

#include <string>
#include <vector>

class QObject;
class QWidget;

namespace folivo {
class TMultiLang;
}

namespace folivo::gui {

// Form texts are translated by their designed (English) texts. A form is a
// window or a page; it owns the named objects below it, but not those of
// another form docked inside it, which is translated on its own.
//
// The kinds and their texts: menus and actions (text), labels, push and tool
// buttons, check boxes, radio buttons (text), group boxes (title), drop-down
// lists (their items as one text, JoinDropDownItems), plain and rich text
// boxes (the whole text); tool buttons also their tool tip, and every widget
// its tool tip as the hint. Objects without a name (Qt's own helpers: layouts,
// viewports, scroll bars) are passed over.

// Marks a widget as a form of its own, so that the walker of the form it is
// docked in leaves it alone.
void MarkAsForm(QWidget* form);

// Replaces every text of the form by its translation.
void TranslateComponents(QObject* form, const TMultiLang& lang);

// The texts of the form in the walker's order, for TMultiLang::SaveForm.
std::vector<std::string> FormTexts(QObject* form);

} // namespace folivo::gui
