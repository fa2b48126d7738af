#pragma once

#include "io/PageCharset.h"
#include "io/Stream.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace folivo::reader {

// The text encoding a page declares for itself, lower-cased: a byte order
// mark, <meta charset=...>, <meta http-equiv=... content="...; charset=...">
// or an XML declaration's encoding, within the page's first 4 KB. Empty
// when it declares none.
std::string DeclaredCharset(ByteView page);

// The encoding to read a page with: the one it declares when the system
// knows it, otherwise UTF-8 when the bytes are valid UTF-8, otherwise the
// East Asian charset they are plainly written in (the compiler's rule,
// folivo::GuessedCharset), otherwise `fallback` (Windows' Western code page
// unless the reader chose another).
std::string PageCharset(ByteView page, const std::string& fallback = kFallbackCharset);

// The page's bytes as text in the given encoding (a leading byte order
// mark dropped); an unknown encoding reads as UTF-8.
QString DecodePageText(ByteView page, const std::string& charset);

// What a reader sees of an HTML page: its title and its visible text with
// tags, comments, scripts and style sheets removed, character references
// resolved and runs of white space folded into one space; and the text of
// each of its headings (h1 to h6), in page order, folded the same way.
// For the keyword index, the top headings (h1 to h3) again with the place
// a link reaches them by, and the words of <meta name="keywords">.
struct PageHeading {
    int level = 1;
    QString text; // without a trailing permalink sign ("\u00B6")
    QString id; // the heading's own id, a link target inside it, or the
                // id of the element it opens ("<section id=...><h1>"); empty: none
};
struct PageText {
    QString title;
    QString text;
    QStringList headings;
    std::vector<PageHeading> places;
    QStringList keywords;
};
PageText ExtractPageText(const QString& html);

// The title of an HTML page in the given encoding, looked for in the page's
// first kTitleScanBytes only (its head): a page of any size costs the same.
inline constexpr size_t kTitleScanBytes = 256 * 1024;
QString PageTitle(ByteView page, const std::string& charset);

} // namespace folivo::reader
