#pragma once

#include "project/Records.h"
#include "webhelp/HelpTexts.h"
#include "webhelp/WebHelpInputs.h"

#include <string>
#include <string_view>
#include <vector>

namespace folivo::webhelp {

// A file's name below the help folder ('/' between folders) as a relative
// address: every byte but letters, digits, "-._~" and the '/' between
// folders percent-encoded, so spaces, '#', '?', '%' and non-ASCII names
// (their UTF-8 bytes) stay part of the name.
std::string PercentEncodePath(std::string_view name);
// The address of a place on a page: the encoded name and, when there is
// one, '#' and the encoded fragment (its "%XX" escapes kept as written).
std::string PageHref(std::string_view name, std::string_view fragment = {});

// The contents as nested lists of links that open in the frame "page".
std::string ContentsHtml(const std::vector<WebHelpTocEntry>& toc);

// The About panel: the book's title and every About text the author gave
// (author, copyright, home page and e-mail as links, the build time, the
// eBook ID, the further text with its line breaks). A home page without a scheme is an https site, as in the
// reader; one of another scheme than http(s) is shown as text, never a link.
std::string AboutHtml(std::string_view title, const AboutInfo& about, const HelpTexts& texts = {});

struct FramePageParts {
    std::string Title;
    std::string StartHref; // the page the frame opens with
    std::string AssetFolder; // the folder of the script, style and index, relative
    std::string Contents; // ContentsHtml
    std::string About; // AboutHtml
    HelpTexts Texts;
};
// The frame page: contents, search and About on the left, the page on the
// right in an <iframe>.
std::string FramePageHtml(const FramePageParts& parts);

} // namespace folivo::webhelp
