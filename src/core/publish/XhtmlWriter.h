#pragma once

#include "publish/XmlText.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace folivo {

// What a page refers to through one of its attributes, for the caller to
// rewrite: `base` is the page's <base href> (empty when none), `value` the
// attribute as written. The answer is the value to write, or none to leave
// the attribute out (a link then reads as plain text).
struct PageReference {
    std::string_view Element; // "a", "img", …
    std::string_view Base;
    std::string_view Value;
    bool IsLink = false; // <a href>, <area href>: a place to go, not a part of the page
};
using ReferenceRewrite = std::function<std::optional<std::string>(const PageReference&)>;

struct XhtmlOptions {
    // The page's language when its <html> has no lang of its own.
    std::string Language;
    // The <title> given to a page that has none (XHTML requires one).
    std::string FallbackTitle;
};

struct XhtmlPage {
    std::string Text; // the whole document, UTF-8
    bool Scripted = false; // holds <script> or <form>
    bool Svg = false; // holds inline <svg>
    bool MathMl = false; // holds <math>
    std::string Language; // the lang of its <html>, empty when none
    std::string Title; // the text of its <title> as written, empty when none
    size_t Dropped = 0; // attributes and elements XML cannot hold, left out
    // What HTML5 dropped, written as HTML5 has it:
    size_t Styled = 0; // presentational attributes (align, width, bgcolor …) written as styles
    size_t Unstyled = 0; // presentational attributes no inline style holds, left out
    size_t Unknown = 0; // attributes HTML5 does not know, left out
    size_t NamesAsIds = 0; // <a name> written as id
    size_t OldElements = 0; // <center>, <font> … written as <div>, <span> …
    size_t StopOffsets = 0; // SVG <stop> without offset, given SVG's default offset="0"
};

// Parses a page (UTF-8) with the HTML5 parser and writes its tree as
// well-formed XHTML: entities become characters, void elements are closed,
// attribute values are escaped, names XML cannot hold are left out (and
// counted), comments are dropped, script and style text is kept in CDATA,
// every lang is also given as xml:lang, and the charset declarations and
// <base> are dropped (the result is UTF-8 and its references are made
// relative to the page by `rewrite`, those inside styles and srcset too).
// What HTML5 dropped is written as HTML5 has it (Html5Attributes.h): old
// presentational attributes as styles before the element's own, old
// elements as their equivalents, attributes HTML5 does not know left out,
// and an SVG <stop> is given its default offset. Never raises for what a page holds;
// nested elements of any depth are walked without recursion.
XhtmlPage PageToXhtml(std::string_view html, const XhtmlOptions& options, const ReferenceRewrite& rewrite);

// The href of the page's first <base>, as written; empty when none.
std::string PageBaseHref(std::string_view html);

} // namespace folivo
