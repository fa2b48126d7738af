#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace folivo {

// What HTML5 (and so an EPUB reader's validator) keeps of an older page's
// markup. Element and attribute names are HTML's, lower case.

// Whether HTML5 knows the attribute on this HTML element: the global ones
// (id, class, style, aria-*, data-*, on* …) and the element's own.
bool IsHtml5Attribute(std::string_view element, std::string_view attribute);

// The CSS declarations ("text-align:center") an old presentational
// attribute stands for on this element (align, valign, width, height,
// bgcolor, background, border of a picture, cellspacing, nowrap, clear,
// hspace, vspace, the type of a <ul>, color, face and size of a <font> …);
// none when the attribute is no such attribute here. A value CSS cannot
// take gives an empty answer: the attribute is then left out. `background`
// is given as the picture's address, already rewritten for the EPUB.
std::optional<std::string> PresentationalCss(std::string_view element, std::string_view attribute,
                                             std::string_view value);

// An old length as CSS: "120" (pixels) "120px", "50%" "50%", "0" "0";
// empty for a value that is no length.
std::string CssLength(std::string_view value);

// The padding a table's old cellpadding gives each of its cells, as CSS;
// empty for a value CSS cannot take.
std::string CellPaddingCss(std::string_view value);

// An element HTML5 dropped and what is written for it: <center> as a <div>
// centring its text, <font> as a <span> (its attributes become styles),
// <tt>, <big>, <strike>, <acronym> as their equivalents.
struct Html5Element {
    const char* Name;
    const char* Css; // "" when the element alone needs none
};
std::optional<Html5Element> Html5ElementFor(std::string_view element);

// A CSS url() of an address, quoted so that any address stays one token.
std::string CssUrl(std::string_view address);

} // namespace folivo
