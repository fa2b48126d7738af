#pragma once

#include <string>

namespace folivo::webhelp {

// The web help's own words, in the language of the language file a book
// carries: each text's English form is its key in the file's [Language]
// section, as the reader looks up its own; a text the file lacks stays
// English.
struct HelpTexts {
    std::string Contents = "TOC";
    std::string Search = "Search";
    std::string About = "About";
    std::string Page = "Page";
    std::string Author = "Author";
    std::string Website = "Website";
    std::string EMail = "eMail";
    std::string Copyright = "Copyright";
    std::string BookId = "eBook ID";
    std::string BuildTime = "Build Time";
    std::string PagesFound = "Pages found:";
    std::string Loading = "Loading the search index...";
    std::string LoadFailed = "The search index could not be loaded.";
    std::string FirstShown = "Only the first %1 are shown.";
    std::string Expand = "Expand";
    std::string Collapse = "Collapse";
};

// The texts from a language file; an empty path gives the English ones.
// A file that exists but cannot be read raises IoError.
HelpTexts LoadHelpTexts(const std::string& languagePath);

} // namespace folivo::webhelp
