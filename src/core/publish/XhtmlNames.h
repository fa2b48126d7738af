#pragma once

// The names the XHTML writer gives and the rules it keeps by name: which
// elements are void, which attributes hold references, what a link
// without its href may not keep. Include only from code that links Gumbo.

#include <gumbo.h>

#include <string>
#include <string_view>

namespace folivo {

bool IsVoid(GumboTag tag);
// A name XML takes without a namespace prefix.
bool IsPlainXmlName(std::string_view name);

struct ReferenceAttribute {
    GumboTag Tag;
    const char* Name;
    bool IsLink;
};
// The attribute of an HTML element that names a file, or null.
const ReferenceAttribute* ReferenceOf(const GumboElement& e, const char* name);
// The elements that are nothing without the file they name.
bool IsDroppedWhole(GumboTag tag);
// What a link without its href may not keep.
bool IsLinkOnly(std::string_view name);
// Attributes that name other elements of the page by id.
bool IsIdReferences(std::string_view name);

const GumboAttribute* Attribute(const GumboElement& e, const char* name);
// The <meta> tags that name the page's old charset.
bool IsCharsetMeta(const GumboElement& e);
// The element's name as the page has it (SVG's letter case restored).
std::string ElementName(const GumboElement& e);
// The name the XHTML gives the element: an old one HTML5 dropped becomes
// its equivalent.
std::string WrittenName(const GumboElement& e);
// The cellpadding of the table a cell belongs to, as its padding.
std::string CellPadding(const GumboNode* cell);
// Appends CSS declarations to a style, "; " between.
void AppendCss(std::string& css, std::string_view declarations);
const char* NamespaceUri(GumboNamespaceEnum ns);

} // namespace folivo
