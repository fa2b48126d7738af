#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace folivo {

// Every occurrence of the separator (with case) becomes a line break, then the
// text is cut into lines (CR LF, CR or LF; no empty last element).
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

// SplitString, then each piece cut at its first "=" into a trimmed name and
// value; a value starting with a quote loses its first and last characters.
// A piece without "=" gives an empty name and the trimmed piece as value.
std::vector<std::pair<std::string, std::string>> SplitPairs(std::string_view text, std::string_view separator);

// A node of a TDXMLInfo document; valid while the store keeps that document.
class TDXMLNode {
public:
    // Elements answer their tag name; text "#text", CDATA "#cdata-section",
    // comments "#comment", the XML declaration "xml".
    std::string_view Name() const;
    // Text of text, CDATA, comment and processing-instruction nodes; empty for elements.
    std::string_view Value() const;
    bool HasChildNodes() const;
    // The first child's value (an element's text), empty without children.
    std::string_view FirstChildValue() const;
    std::vector<TDXMLNode> ChildNodes() const;
    std::vector<std::pair<std::string_view, std::string_view>> Attributes() const;

private:
    friend class TDXMLInfo;
    explicit TDXMLNode(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_;
};

using TDXMLNodeList = std::vector<TDXMLNode>;

// A read-only view on an XML document whose values are addressed by dotted
// paths below the root element ("user_settings.about.author"). The literal
// "null" as a condition or attribute name means "none". A condition is a list
// of clauses `element.attribute='value'` joined by "and".
class TDXMLInfo {
public:
    static constexpr std::string_view Null = "null";

    TDXMLInfo();
    ~TDXMLInfo();
    TDXMLInfo(const TDXMLInfo&) = delete;
    TDXMLInfo& operator=(const TDXMLInfo&) = delete;

    // Replaces the document by the parsed text (UTF-8). Malformed XML and any
    // document type declaration raise FormatError and leave the store empty:
    // no DTD is read and no entity other than the five predefined ones exists.
    void LoadXML(std::string_view text);

    // The child list of the parent of the element the path names; the
    // condition must hold at every level of the walk.
    std::optional<TDXMLNodeList> FindNodeList(std::string_view path, std::string_view condition) const;
    static bool MatchCondition(const TDXMLNode& element, std::string_view condition);
    // The texts of the path's element and its same-named siblings (and of
    // text nodes beside them), in document order.
    std::vector<std::string> GetValues(std::string_view path, std::string_view condition) const;
    // Name/value pairs of attributes of the path's elements, from position
    // firstIndex of the sibling list on. Mode 0: elements whose text equals
    // `value`; mode 1: elements matching `value` as a condition; mode 2: all.
    // An element of the right name that does not match adds two empty strings.
    std::vector<std::string> GetAttributeList(std::string_view path, std::string_view attributeName, int mode,
                                              std::string_view value, int firstIndex) const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

} // namespace folivo
