#pragma once

#include "io/Stream.h"
#include "localization/IniFile.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace folivo::reader {

// The reader's own texts, in the language of the book's "Language" entry
// (the compiler's language file, copied into the book). Message keys go
// through the built-in message table to their English base text, which the
// language file translates; where it has no line, the English base text is
// shown, never the key.
class ReaderTexts {
public:
    ReaderTexts();
    explicit ReaderTexts(ByteView languageFile);

    // A message key of the table (MSG_PAGE_TOC, RM_COPY, bkAuthorName ...).
    std::string Message(std::string_view key) const;
    // A text of the reader's own (a button, a menu item): its English text
    // is its key in the language file.
    std::string Text(std::string_view english) const;

private:
    IniFile language_;
    std::unordered_map<std::string, std::string> baseTexts_; // lower-cased key -> base text
};

} // namespace folivo::reader
