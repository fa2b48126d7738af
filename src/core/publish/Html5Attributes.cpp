/*
 * Turns the markup of older HTML into what HTML5 has: a table lookup says which attributes an
 * element keeps, and small parsers turn presentational values into CSS declarations.
 * PresentationalCss picks a rule by element and attribute, then hands the value to a parser for
 * lengths, colours, fonts or alignment. Two kinds of "no" run through the code: nullopt when no
 * rule turns the attribute into a style, and an empty string when a rule applies but the value
 * yields no declaration. The tables are constant and no function keeps state between calls.
 */
#include "publish/Html5Attributes.h"

#include "io/Paths.h"
#include "io/Text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace folivo {

namespace {

// The attributes every HTML element takes, as EPUB's HTML5 schema lists
// them (RDFa's among them); aria-*, data-* and on* are matched apart.
constexpr const char* kGlobal[] = {
    "about",    "accesskey",  "autocapitalize", "autofocus", "class",     "content",   "contenteditable",
    "datatype", "dir",        "draggable",      "hidden",    "id",        "inlist",    "inputmode",
    "is",       "itemid",     "itemprop",       "itemref",   "itemscope", "itemtype",  "lang",
    "nonce",    "prefix",     "property",       "rel",       "resource",  "rev",       "role",
    "slot",     "spellcheck", "style",          "tabindex",  "title",     "translate", "typeof",
    "vocab",
};

// One row of kOwn. The names are searched as one string, so the outer spaces are what lets the
// first and the last name match.
struct ElementAttributes {
    const char* Element;
    const char* Names; // separated by spaces, with one at each end
};
// An element without a row takes only the global and the prefixed attributes. The first matching
// row decides, so an element needs all its names in one row. Where a list runs over several
// literals they are joined as they stand: a piece that lost its closing space would fuse two names
// into one.
constexpr ElementAttributes kOwn[] = {
    {"a", " href target download ping hreflang type referrerpolicy "},
    {"area", " alt coords shape href target download ping hreflang type referrerpolicy "},
    {"audio", " src crossorigin preload autoplay loop muted controls "},
    {"base", " href target "},
    {"blockquote", " cite "},
    {"button", " disabled form formaction formenctype formmethod formnovalidate formtarget name type value "},
    {"canvas", " width height "},
    {"col", " span "},
    {"colgroup", " span "},
    {"data", " value "},
    {"del", " cite datetime "},
    {"details", " open "},
    {"dialog", " open "},
    {"embed", " src type width height "},
    {"fieldset", " disabled form name "},
    {"form", " accept-charset action autocomplete enctype method name novalidate target "},
    {"html", " manifest "},
    {"iframe", " src srcdoc name sandbox allow allowfullscreen width height referrerpolicy "},
    {"img", " alt src srcset sizes crossorigin usemap ismap width height referrerpolicy decoding "},
    {"input", " accept alt autocomplete checked dirname disabled form formaction formenctype formmethod "
              "formnovalidate formtarget height list max maxlength min minlength multiple name pattern "
              "placeholder readonly required size src step type value width "},
    {"ins", " cite datetime "},
    {"label", " for form "},
    {"li", " value "},
    {"link", " href crossorigin media hreflang type referrerpolicy sizes integrity as "},
    {"map", " name "},
    {"meta", " name http-equiv content charset "},
    {"meter", " value min max low high optimum "},
    {"object", " data type name form width height usemap typemustmatch "},
    {"ol", " reversed start type "},
    {"optgroup", " disabled label "},
    {"option", " disabled label selected value "},
    {"output", " for form name "},
    {"progress", " value max "},
    {"q", " cite "},
    {"script", " src type async defer crossorigin integrity referrerpolicy nomodule "},
    {"select", " autocomplete disabled form multiple name required size "},
    {"slot", " name "},
    {"source", " src type srcset sizes media "},
    {"style", " media type "},
    {"table", " border "},
    {"td", " colspan rowspan headers "},
    {"textarea", " autocomplete cols dirname disabled form maxlength minlength name placeholder readonly "
                 "required rows wrap "},
    {"th", " colspan rowspan headers abbr scope "},
    {"time", " datetime "},
    {"track", " default kind label src srclang "},
    {"video", " src crossorigin poster preload autoplay playsinline loop muted controls width height "},
};

// Looks for the name with a space on each side, so that only whole names count: "src" is not found
// in " srcset sizes ", because " src " does not occur there. An empty name becomes two spaces,
// which no row holds.
bool Listed(const char* names, std::string_view name)
{
    const std::string spaced = " " + std::string(name) + " ";
    return std::strstr(names, spaced.c_str()) != nullptr;
}

// Compares exactly, case included, so attribute values have to be lowered by Trimmed before they
// come here.
bool Among(std::string_view name, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Lowers ASCII letters too, so that keywords compare directly: " Left " becomes "left". A value
// whose case matters, such as an address or a font name, must be used without it.
std::string Trimmed(std::string_view value)
{
    while (!value.empty() && IsHtmlBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && IsHtmlBlank(value.back()))
        value.remove_suffix(1);
    return LowerAscii(std::string(value));
}

// An old length: "120" (pixels), "50%", "120px"; empty when it is none.
std::string Length(std::string_view value)
{
    std::string v = Trimmed(value);
    // A bare number counts as pixels. Either suffix is cut off, so that the test below sees the
    // number alone.
    std::string unit = "px";
    if (v.ends_with('%'))
        v.pop_back(), unit = "%";
    else if (v.ends_with("px"))
        v.resize(v.size() - 2);
    // Up to 12 characters, digits with at most one point, which may not come first: "12.5" passes,
    // while ".5", "-3", "2em" and "1.2.3" give an empty answer. A lone "%" is empty by now and
    // fails as well.
    if (v.empty() || v.size() > 12 ||
        !std::all_of(v.begin(), v.end(), [](char c) { return std::isdigit(uint8_t(c)) || c == '.'; }) ||
        std::count(v.begin(), v.end(), '.') > 1 || v.front() == '.')
        return {};
    // Zero goes out without a unit, so "0px" and "0%" both become "0"; the picture border rule
    // relies on that spelling.
    return v + (v == "0" ? "" : unit);
}

// No sign, point or unit, and at most nine digits, so the number fits 32 bits. "100%" fails here,
// which is how a percentage on a picture ends up as CSS.
bool IsPlainInteger(std::string_view value)
{
    return !value.empty() && value.size() <= 9 &&
           std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(uint8_t(c)); });
}

// An old colour: "#abc", "ff0000" (the hash was often left out), a name.
std::string Colour(std::string_view value)
{
    std::string v = Trimmed(value);
    // The hash does not matter for the test and is put back in the answer: "FF0000" gives
    // "#ff0000", just as "#FF0000" does.
    const std::string hex = v.starts_with('#') ? v.substr(1) : v;
    const bool isHex = (hex.size() == 3 || hex.size() == 6) &&
                       std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(uint8_t(c)); });
    if (isHex)
        return "#" + hex;
    // A name is not looked up among CSS's colours; letters alone are enough. That keeps out
    // semicolons and brackets, which could end the declaration or start another. "#red" fails both
    // tests, since the hash is still in `v`.
    if (!v.empty() && v.size() <= 32 &&
        std::all_of(v.begin(), v.end(), [](char c) { return std::isalpha(uint8_t(c)); }))
        return v;
    return {};
}

// A <font face> list: names with blanks quoted, nothing CSS would read as
// more than names.
std::string Families(std::string_view value)
{
    std::string out;
    size_t at = 0;
    // Less-or-equal gives an empty value, or one that ends in a comma, a last round with an empty
    // name, which is skipped. After the last name `at` is one past the size, and the loop ends.
    while (at <= value.size()) {
        size_t comma = value.find(',', at);
        if (comma == std::string_view::npos)
            comma = value.size();
        std::string_view name = value.substr(at, comma - at);
        while (!name.empty() && IsHtmlBlank(name.front()))
            name.remove_prefix(1);
        while (!name.empty() && IsHtmlBlank(name.back()))
            name.remove_suffix(1);
        at = comma + 1;
        if (name.empty())
            continue;
        // One unfit name rejects the whole list, including the names already taken, so a list that
        // holds quotes or a semicolon gives nothing.
        if (!std::all_of(name.begin(), name.end(),
                         [](char c) { return std::isalnum(uint8_t(c)) || c == ' ' || c == '-' || c == '_'; }))
            return {};
        if (!out.empty())
            out += ',';
        // "Times New Roman, serif" comes out as "Times New Roman" in quotes, a comma, and serif
        // without quotes. Generic families must stay unquoted, or CSS would take them for the name
        // of a font.
        out += name.find(' ') == std::string_view::npos ? std::string(name) : "\"" + std::string(name) + "\"";
    }
    return out;
}

// <font size>: 1 to 7, or relative to the default 3.
std::string FontSize(std::string_view value)
{
    // Indexed by size minus one; 6 and 7 share the last keyword.
    static const char* kSizes[] = {"x-small", "small", "medium", "large", "x-large", "xx-large", "xx-large"};
    const std::string v = Trimmed(value);
    if (v.empty())
        return {};
    const bool relative = v[0] == '+' || v[0] == '-';
    const std::string digits = relative ? v.substr(1) : v;
    if (digits.size() != 1 || !std::isdigit(uint8_t(digits[0])))
        return {};
    // "+2" gives 3 + 2 = 5, "x-large"; "-4" gives -1, which the clamp raises to 1, "x-small". The
    // clamp also keeps the index inside kSizes for a plain "0" or "9". Two digits, as in "10",
    // were turned away above.
    int size = digits[0] - '0';
    if (relative)
        size = v[0] == '+' ? 3 + size : 3 - size;
    size = std::clamp(size, 1, 7);
    return std::string("font-size:") + kSizes[size - 1];
}

// An empty value stays empty instead of becoming "width:", so that a parser's refusal reaches the
// caller unchanged.
std::string Declaration(const char* property, const std::string& value)
{
    return value.empty() ? std::string() : std::string(property) + ":" + value;
}

// Rows, row groups and columns count as well as cells, because the align, valign and bgcolor rules
// treat them alike.
bool IsCellLike(std::string_view e)
{
    return Among(e, {"td", "th", "tr", "tbody", "thead", "tfoot", "col", "colgroup"});
}

// What can float beside text: these share the picture meaning of align, and hspace and vspace work
// on them alone.
bool IsEmbedded(std::string_view e) { return Among(e, {"img", "object", "embed", "iframe", "input", "applet"}); }

// One keyword means different things by element: "left" floats a table or a picture, moves an <hr>
// by its margins and aligns the text of other elements. `v` must be trimmed and lowered. Tables,
// embedded elements and <hr> answer for themselves, so a value they do not know ends empty and
// never reaches the text rule.
std::string Align(std::string_view e, const std::string& v)
{
    const bool side = v == "left" || v == "right";
    if (e == "table")
        return side ? "float:" + v : v == "center" ? "margin-left:auto;margin-right:auto" : std::string();
    if (IsEmbedded(e)) {
        if (side)
            return "float:" + v;
        if (v == "middle" || v == "absmiddle" || v == "center")
            return "vertical-align:middle";
        if (v == "top" || v == "texttop")
            return "vertical-align:" + std::string(v == "top" ? "top" : "text-top");
        // HTML's "bottom" stands a picture on the text's baseline, so it becomes "baseline";
        // "absbottom" is the one that matches CSS's "bottom".
        if (v == "bottom" || v == "baseline" || v == "absbottom")
            return "vertical-align:" + std::string(v == "absbottom" ? "bottom" : "baseline");
        return {};
    }
    // A caption's "left", "right" and "center" go on to the text rule at the end.
    if (e == "caption" && (v == "top" || v == "bottom"))
        return "caption-side:" + v;
    // A rule narrower than its container is placed by its margins: the side set to auto takes the
    // free space, and two autos centre it.
    if (e == "hr")
        return v == "left"   ? "margin-left:0;margin-right:auto"
             : v == "right"  ? "margin-left:auto;margin-right:0"
             : v == "center" ? "margin-left:auto;margin-right:auto"
                             : std::string();
    if (side || v == "center" || v == "justify")
        return "text-align:" + v;
    return {};
}

// The type of an <ol> is not sent here, since HTML5 keeps that attribute.
std::string ListType(std::string_view e, const std::string& v)
{
    if (Among(v, {"disc", "circle", "square"}))
        return "list-style-type:" + v;
    if (e == "li") {
        if (v == "1")
            return "list-style-type:decimal";
        if (v == "a" || v == "i")
            return std::string("list-style-type:lower-") + (v == "a" ? "alpha" : "roman");
    }
    return {};
}

// Takes the value as written, because Colour and Length trim it themselves. A name it does not
// know gives nullopt, not an empty answer.
std::optional<std::string> BodyCss(std::string_view a, std::string_view value)
{
    if (a == "text")
        return Declaration("color", Colour(value));
    if (Among(a, {"link", "vlink", "alink"}))
        return std::string(); // only a style sheet can colour links
    const std::string l = Length(value);
    // One old number sets two sides: marginwidth="10" gives "margin-left:10px;margin-right:10px".
    const auto both = [&](const char* one, const char* other) {
        return l.empty() ? std::string() : std::string(one) + ":" + l + ";" + other + ":" + l;
    };
    if (a == "marginwidth")
        return both("margin-left", "margin-right");
    if (a == "marginheight")
        return both("margin-top", "margin-bottom");
    for (const auto& [name, property] : {std::pair {"leftmargin", "margin-left"},
                                         {"rightmargin", "margin-right"},
                                         {"topmargin", "margin-top"},
                                         {"bottommargin", "margin-bottom"}})
        if (a == name)
            return Declaration(property, l);
    return std::nullopt;
}

} // namespace

bool IsHtml5Attribute(std::string_view element, std::string_view attribute)
{
    // A prefix is enough and the rest is not checked, so "onfoo" counts as known; "on" by itself
    // does not.
    if (attribute.starts_with("aria-") || attribute.starts_with("data-") ||
        (attribute.starts_with("on") && attribute.size() > 2))
        return true;
    if (std::any_of(std::begin(kGlobal), std::end(kGlobal), [&](const char* g) { return attribute == g; }))
        return true;
    for (const ElementAttributes& own : kOwn)
        if (element == own.Element)
            return Listed(own.Names, attribute);
    return false;
}

// The rules are tried in order, and the first that fits the element and the attribute gives the
// final answer, empty or not. Later rules see only what earlier ones let pass.
std::optional<std::string> PresentationalCss(std::string_view e, std::string_view a, std::string_view value)
{
    const std::string v = Trimmed(value);
    if (a == "align" && (e == "table" || e == "caption" || e == "hr" || e == "legend" || IsCellLike(e) ||
                         IsEmbedded(e) || Among(e, {"div", "p", "h1", "h2", "h3", "h4", "h5", "h6"})))
        return Align(e, v);
    if (a == "valign" && IsCellLike(e))
        return Among(v, {"top", "middle", "bottom", "baseline"}) ? "vertical-align:" + v : std::string();
    if ((a == "width" || a == "height") && (Among(e, {"td", "th", "table", "hr", "col", "colgroup", "tr"}) ||
                                            IsEmbedded(e) || Among(e, {"video", "canvas", "source"}))) {
        // width="200" on an <img> stays an attribute. width="50%" there is no plain integer and
        // becomes "width:50%"; width="200" on a <td>, which has no width of its own in HTML5,
        // becomes "width:200px".
        if (IsHtml5Attribute(e, a) && IsPlainInteger(v))
            return std::nullopt; // a picture's own size, which HTML5 keeps
        // CSS width does not apply to table rows, so a style would do nothing. A row's height goes
        // on to become one.
        if (a == "width" && e == "tr")
            return std::nullopt;
        return Declaration(a == "width" ? "width" : "height", Length(v));
    }
    if (a == "bgcolor" && (e == "body" || e == "table" || IsCellLike(e)))
        return Declaration("background-color", Colour(v));
    // Uses the value as given, not the lowered `v`: the case of an address can matter.
    if (a == "background" && Among(e, {"body", "table", "td", "th", "tr"}))
        return value.empty() ? std::string() : "background-image:" + CssUrl(value);
    if (a == "border" && (e == "img" || e == "object")) {
        // CSS draws no border without a style, so a width alone would not show: "2" gives
        // "border-style:solid;border-width:2px".
        const std::string width = Length(v);
        return width.empty() ? std::string()
             : width == "0"  ? "border-style:none"
                             : "border-style:solid;border-width:" + width;
    }
    if (a == "cellspacing" && e == "table")
        return Declaration("border-spacing", Length(v));
    // The attribute's presence is what counts and its value is not looked at; noshade on an <hr>
    // works the same way.
    if (a == "nowrap" && (e == "td" || e == "th"))
        return std::string("white-space:nowrap");
    // HTML's "all" is CSS's "both"; the other keywords are the same in both.
    if (a == "clear" && e == "br")
        return v == "all" || v == "both" ? "clear:both" : Among(v, {"left", "right", "none"}) ? "clear:" + v : "";
    if ((a == "hspace" || a == "vspace") && IsEmbedded(e)) {
        const std::string l = Length(v);
        if (l.empty())
            return std::string();
        return a == "hspace" ? "margin-left:" + l + ";margin-right:" + l : "margin-top:" + l + ";margin-bottom:" + l;
    }
    if (a == "type" && (e == "ul" || e == "li"))
        return ListType(e, v);
    if (a == "noshade" && e == "hr")
        return std::string("border-style:solid");
    if (a == "size" && e == "hr")
        return Declaration("height", Length(v));
    if (e == "font") {
        if (a == "color")
            return Declaration("color", Colour(v));
        // The value goes in as written, so that family names keep their case.
        if (a == "face")
            return Declaration("font-family", Families(value));
        if (a == "size")
            return FontSize(v);
    }
    // A frame has a border by default, so only the values that turn it off need a style.
    if (a == "frameborder" && e == "iframe")
        return v == "0" || v == "no" ? "border-style:none" : std::string();
    // Comes last because bgcolor and background of <body> have been answered above; BodyCss knows
    // just the text and link colours and the margins.
    if (e == "body")
        return BodyCss(a, value);
    return std::nullopt;
}

std::string CssLength(std::string_view value) { return Length(value); }

std::string CellPaddingCss(std::string_view value) { return Declaration("padding", Length(value)); }

std::optional<Html5Element> Html5ElementFor(std::string_view element)
{
    // The answers point to string literals, so a copy stays valid after the call.
    static const std::pair<const char*, Html5Element> kElements[] = {
        {"center", {"div", "text-align:center"}}, {"font", {"span", ""}}, {"tt", {"span", "font-family:monospace"}},
        {"big", {"span", "font-size:larger"}},    {"strike", {"s", ""}},  {"acronym", {"abbr", ""}},
    };
    for (const auto& [old, now] : kElements)
        if (element == old)
            return now;
    return std::nullopt;
}

std::string CssUrl(std::string_view address)
{
    std::string out = "url(\"";
    for (char c : address) {
        // A quote would end the CSS string and a backslash would start an escape, so each gets a
        // backslash in front. A line break cannot stand in such a string and becomes its hex
        // escape; the blank after it ends the digits, or a following "b" would be read as one
        // more.
        if (c == '"' || c == '\\')
            out += '\\', out += c;
        else if (c == '\n' || c == '\r' || c == '\f')
            out += "\\a ";
        else
            out += c;
    }
    return out + "\")";
}

} // namespace folivo
