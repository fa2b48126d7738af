#include "project/XmlStore.h"

#include "io/Error.h"
#include "io/Text.h"

#include <pugixml.hpp>

namespace folivo {

std::vector<std::string> SplitString(std::string_view text, std::string_view separator)
{
    return SplitLines(ReplaceAll(text, separator, "\r\n"));
}

std::vector<std::pair<std::string, std::string>> SplitPairs(std::string_view text, std::string_view separator)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string& piece : SplitString(text, separator)) {
        const size_t eq = piece.find('=');
        if (eq == std::string::npos) {
            pairs.emplace_back(std::string(), TrimSpaces(piece));
            continue;
        }
        std::string value = TrimSpaces(std::string_view(piece).substr(eq + 1));
        if (!value.empty() && (value.front() == '\'' || value.front() == '"'))
            value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        pairs.emplace_back(TrimSpaces(std::string_view(piece).substr(0, eq)), std::move(value));
    }
    return pairs;
}

// ---- TDXMLNode ----

std::string_view TDXMLNode::Name() const
{
    const pugi::xml_node node(node_);
    switch (node.type()) {
    case pugi::node_pcdata:
        return "#text";
    case pugi::node_cdata:
        return "#cdata-section";
    case pugi::node_comment:
        return "#comment";
    case pugi::node_document:
        return "#document";
    case pugi::node_declaration:
        return "xml";
    default:
        return node.name();
    }
}

std::string_view TDXMLNode::Value() const { return pugi::xml_node(node_).value(); }

bool TDXMLNode::HasChildNodes() const { return bool(pugi::xml_node(node_).first_child()); }

std::string_view TDXMLNode::FirstChildValue() const
{
    const pugi::xml_node child = pugi::xml_node(node_).first_child();
    return child ? std::string_view(child.value()) : std::string_view();
}

std::vector<TDXMLNode> TDXMLNode::ChildNodes() const
{
    std::vector<TDXMLNode> list;
    for (pugi::xml_node child : pugi::xml_node(node_).children())
        list.push_back(TDXMLNode(child.internal_object()));
    return list;
}

std::vector<std::pair<std::string_view, std::string_view>> TDXMLNode::Attributes() const
{
    std::vector<std::pair<std::string_view, std::string_view>> list;
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes())
        list.emplace_back(a.name(), a.value());
    return list;
}

// ---- TDXMLInfo ----

namespace {

// Whitespace-only text is dropped (pugixml's default); the declaration,
// comments and processing instructions are kept as nodes because the first
// node of the document counts as the root. Document type declarations are
// kept only so that LoadXML can refuse them.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments
    | pugi::parse_pi | pugi::parse_doctype;

} // namespace

TDXMLInfo::TDXMLInfo() : doc_(std::make_unique<pugi::xml_document>()) {}

TDXMLInfo::~TDXMLInfo() = default;

void TDXMLInfo::LoadXML(std::string_view text)
{
    doc_->reset();
    const pugi::xml_parse_result result = doc_->load_buffer(text.data(), text.size(), kParseOptions,
                                                            pugi::encoding_utf8);
    if (!result) {
        doc_->reset();
        throw FormatError(std::string("The XML text is not well-formed: ") + result.description() + " (at offset "
                          + std::to_string(result.offset) + ")");
    }
    int elements = 0;
    for (pugi::xml_node node : doc_->children()) {
        if (node.type() == pugi::node_doctype) {
            doc_->reset();
            throw FormatError("The XML text declares a document type (<!DOCTYPE>); documents with a DTD are not "
                              "read");
        }
        if (node.type() == pugi::node_element && ++elements > 1) {
            doc_->reset();
            throw FormatError("The XML text is not well-formed: it has more than one root element");
        }
    }
}

std::optional<TDXMLNodeList> TDXMLInfo::FindNodeList(std::string_view path, std::string_view condition) const
{
    pugi::xml_node parent = doc_->first_child();
    if (!parent)
        return std::nullopt;
    const std::vector<std::string> parts = SplitString(path, ".");
    for (size_t i = 0; i < parts.size(); ++i) {
        pugi::xml_node found;
        for (pugi::xml_node node : parent.children()) {
            const TDXMLNode candidate(node.internal_object());
            if (candidate.Name() == parts[i] && MatchCondition(candidate, condition)) {
                found = node;
                break;
            }
        }
        if (!found)
            return std::nullopt;
        if (i + 1 == parts.size())
            return TDXMLNode(parent.internal_object()).ChildNodes();
        parent = found;
    }
    return std::nullopt; // an empty path names no element
}

bool TDXMLInfo::MatchCondition(const TDXMLNode& element, std::string_view condition)
{
    if (condition == Null)
        return true;
    bool result = true;
    for (const auto& [name, value] : SplitPairs(condition, "and")) {
        // A clause without "element.attribute" cannot concern any attribute.
        const size_t dot = name.find('.');
        if (dot == std::string::npos)
            continue;
        const std::string_view elementName = std::string_view(name).substr(0, dot);
        const std::string_view attributeName = std::string_view(name).substr(dot + 1);
        if (element.Name() != elementName)
            continue;
        for (const auto& [attrName, attrValue] : element.Attributes())
            if (attrName == attributeName && attrValue != value)
                result = false;
    }
    return result;
}

std::vector<std::string> TDXMLInfo::GetValues(std::string_view path, std::string_view condition) const
{
    std::vector<std::string> values;
    const std::optional<TDXMLNodeList> list = FindNodeList(path, condition);
    if (!list)
        return values;
    const std::vector<std::string> parts = SplitString(path, ".");
    const std::string_view last = parts.back();
    for (const TDXMLNode& node : *list) {
        if (node.Name() == "#text" && MatchCondition(node, condition))
            values.emplace_back(node.Value());
        if (node.Name() == last && MatchCondition(node, condition))
            values.emplace_back(node.FirstChildValue());
    }
    return values;
}

std::vector<std::string> TDXMLInfo::GetAttributeList(std::string_view path, std::string_view attributeName, int mode,
                                                     std::string_view value, int firstIndex) const
{
    std::vector<std::string> result;
    const std::optional<TDXMLNodeList> list = FindNodeList(path, mode == 1 ? value : Null);
    if (!list)
        return result;
    const std::vector<std::string> parts = SplitString(path, ".");
    const std::string_view last = parts.back();
    for (size_t i = size_t(firstIndex < 0 ? 0 : firstIndex); i < list->size(); ++i) {
        const TDXMLNode& node = (*list)[i];
        if (node.Name() != last)
            continue;
        bool matches = false;
        switch (mode) {
        case 0:
            matches = (node.HasChildNodes() ? node.FirstChildValue() : node.Value()) == value;
            break;
        case 1:
            matches = MatchCondition(node, value);
            break;
        case 2:
            matches = true;
            break;
        default:
            break;
        }
        if (!matches) {
            result.emplace_back();
            result.emplace_back();
            continue;
        }
        for (const auto& [name, attrValue] : node.Attributes()) {
            if (attributeName == Null || name == attributeName) {
                result.emplace_back(name);
                result.emplace_back(attrValue);
            }
        }
    }
    return result;
}

} // namespace folivo
