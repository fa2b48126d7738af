#pragma once

#include <string>
#include <string_view>

namespace folivo::reader {

// Pages are served to the page view under book://ebook/<path>, where <path>
// is the entry name with '\' written as '/'. Relative links, style sheets and
// pictures then resolve like on any web server.
inline constexpr std::string_view kBookScheme = "book";
inline constexpr std::string_view kBookHost = "ebook";

// The entry name a request asks for: the URL's path percent-decoded, without
// its leading '/', '/' turned into '\' and lower-cased (ASCII), as the
// compiler names book files.
std::string EntryNameFromUrlPath(std::string_view urlPath);

// The URL path (percent-encoded, leading '/') that serves an entry name.
std::string UrlPathFromEntryName(std::string_view entryName);
// The whole URL text of an entry name.
std::string BookUrlFor(std::string_view entryName);

// The link a reader copies to a place in the book: the page's URL and, when
// a place on it is given (an element's id), "#" and the place, escaped as
// the page's path is.
std::string PageLinkFor(std::string_view entryName, std::string_view anchor);

// Links that leave the book: the web and mail go to the system's programs.
enum class LinkTarget { Book, External, Refused };
// What the reader does with a navigation to a URL of the given scheme
// (lower case): its own scheme stays inside, web and mail leave, anything
// else (files of the disk, other schemes) is refused.
LinkTarget ClassifyLinkScheme(std::string_view scheme);

// The URL the About box opens for the book's web site: the address as
// WebAddress makes it (a web site when it names no scheme) when it is on the
// web or a mail address, and empty (shown as text, no link) for any other
// scheme, so that a book cannot make the reader open a file or program of
// this computer.
std::string WebSiteUrl(std::string_view address);

} // namespace folivo::reader
