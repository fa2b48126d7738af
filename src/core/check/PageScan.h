#pragma once

#include "io/PageCharset.h" // PageTextAsUtf8: what ScanHtml reads

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// What a reference is, for the author's message.
enum class ReferenceRole { Link, Picture, Script, StyleSheet, Frame, Url };

// A reference as a page or style sheet writes it.
struct RawReference {
    std::string Text; // entities decoded (the text a browser follows)
    size_t Line = 0; // 1-based
    ReferenceRole Role = ReferenceRole::Link;
};

// What the check needs from one HTML page.
struct PageScan {
    std::vector<RawReference> References;
    std::vector<std::string> Anchors; // every id and <a name>
    bool HasTitle = false; // a <title> with text other than blanks
    std::string Title; // blanks collapsed
    size_t TitleLine = 0;
    std::string Base; // the first <base href>, as written
};

// The version of what ScanHtml and ScanCssUrls take from a file: scans kept
// from earlier checks are used only under the same version, so it goes up
// whenever either starts to report something else.
constexpr uint32_t kScanRules = 3;

// Parses a page (UTF-8) with an HTML5 parser. Never fails: whatever the
// bytes, the parser makes a document of them.
PageScan ScanHtml(std::string_view utf8);

// The url(...) references of style sheet text whose first line is
// `firstLine`; quotes around the address are dropped.
void ScanCssUrls(std::string_view css, size_t firstLine, std::vector<RawReference>& out);

const char* ReferenceRoleName(ReferenceRole role);

} // namespace folivo
