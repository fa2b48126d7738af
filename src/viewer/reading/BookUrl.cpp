/*
 * Translates between entry names and the book's own URLs, and sorts links into those that stay,
 * leave or are refused. UrlPathFromEntryName builds both page URLs and anchors;
 * EntryNameFromUrlPath goes the other way, except that letter case is lost. WebSiteUrl passes an
 * address on only when ClassifyLinkScheme calls its scheme external.
 */
#include "reading/BookUrl.h"

#include "io/Paths.h"
#include "io/WebAddress.h"
#include "project/HtmlLink.h"

namespace folivo::reader {

namespace {

bool Unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string EntryNameFromUrlPath(std::string_view urlPath)
{
    // Decoding comes before the slash handling, so an escaped %2F separates too.
    // "/Docs/My%20Page.htm" ends as "docs\my page.htm".
    const std::string decoded = PercentDecoded(urlPath);
    size_t start = 0;
    while (start < decoded.size() && (decoded[start] == '/' || decoded[start] == '\\'))
        ++start;
    std::string name = decoded.substr(start);
    for (char& c : name)
        if (c == '/')
            c = kBookSeparator;
    return LowerAscii(name);
}

std::string UrlPathFromEntryName(std::string_view entryName)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string path = "/";
    for (const char ch : entryName) {
        // Unsigned, so that the shift below gives an index from 0 to 15: byte 0xE9 becomes %E9,
        // while a negative char would index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '/')
            path += '/';
        else if (Unreserved(c))
            path += ch;
        else {
            path += '%';
            path += kHex[c >> 4];
            path += kHex[c & 15];
        }
    }
    return path;
}

std::string BookUrlFor(std::string_view entryName)
{
    return std::string(kBookScheme) + "://" + std::string(kBookHost) + UrlPathFromEntryName(entryName);
}

std::string PageLinkFor(std::string_view entryName, std::string_view anchor)
{
    std::string link = BookUrlFor(entryName);
    // The escaped text starts with '/', which substr(1) drops so that the anchor directly follows
    // '#'.
    if (!anchor.empty())
        link += '#' + UrlPathFromEntryName(anchor).substr(1);
    return link;
}

LinkTarget ClassifyLinkScheme(std::string_view scheme)
{
    if (scheme == kBookScheme || scheme == "about" || scheme == "data" || scheme == "blob")
        return LinkTarget::Book;
    if (scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "ftp")
        return LinkTarget::External;
    return LinkTarget::Refused;
}

std::string WebSiteUrl(std::string_view address)
{
    const std::string url = WebAddress(address);
    if (url.empty() || ClassifyLinkScheme(AddressScheme(url)) != LinkTarget::External)
        return {};
    return url;
}

} // namespace folivo::reader
