#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// The EPUB's own documents: the container file, the package document, the
// navigation document and the NCX, written from what the book holds. Every
// href is relative to the package document's folder and already
// percent-encoded (PercentEncodedPath); the navigation document and the NCX
// sit beside the package document.

struct EpubMetadata {
    std::string Identifier; // "urn:uuid:…"
    std::string Title; // never empty
    std::string Language; // a BCP 47 tag, never empty
    std::string Creator, Publisher, Rights; // left out when empty
    std::string Date; // "CCYY-MM-DDThh:mm:ssZ": dc:date and dcterms:modified
};

struct EpubItem {
    std::string Href;
    std::string MediaType;
    std::string Properties; // "scripted svg", …; empty when none
};

struct EpubNavEntry {
    std::string Title; // never empty
    std::string Href; // empty: a heading over its children
    std::vector<EpubNavEntry> Children;
};

struct EpubPackage {
    EpubMetadata Meta;
    std::vector<EpubItem> Items; // the book's files, in the archive's order
    std::vector<size_t> Spine; // indexes into Items, in reading order
    std::string TocTitle; // the heading of the contents
    std::vector<EpubNavEntry> Toc; // when empty, the spine's pages are listed
    std::vector<std::string> SpineTitles; // the titles of the spine's pages, for that list
    std::string StartHref; // the landmark of the start page; empty when none
};

inline constexpr const char* kEpubPackagePath = "EPUB/package.opf";
inline constexpr const char* kEpubNavName = "nav.xhtml";
inline constexpr const char* kEpubNcxName = "toc.ncx";

std::string ContainerXml();
std::string PackageDocument(const EpubPackage& package);
std::string NavDocument(const EpubPackage& package);
std::string NcxDocument(const EpubPackage& package);

// The media type EPUB readers know a file by, from its extension;
// "application/octet-stream" for one they would not know.
std::string MediaTypeOf(std::string_view name);

// A path ('/' between names) as an href: every byte but letters, digits,
// "-._~" and '/' as %XX, so that spaced and non-ASCII names resolve.
std::string PercentEncodedPath(std::string_view path);

// A web address as XML and EPUB readers take it: blanks, quotes, angle
// brackets, non-ASCII bytes and a '%' that starts no %XX made %XX; what is
// valid stays as it is.
std::string UriSafe(std::string_view address);

} // namespace folivo
