/*
 * Finds the text to show in two steps: a message key gives its English base text, and that text is
 * in turn the key into the parsed language file. Message ends in Text, so both share the fallback
 * to English.
 */
#include "reading/ReaderTexts.h"

#include "io/Paths.h"
#include "io/Text.h"
#include "localization/MessageTable.h"

namespace folivo::reader {

namespace {

constexpr std::string_view kLanguageSection = "Language";

} // namespace

ReaderTexts::ReaderTexts()
{
    for (const std::string& line : DefaultMessageTable()) {
        // Cut at the first '=', so a text may hold more of them; of a repeated key the first line
        // stays.
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            baseTexts_.try_emplace(LowerAscii(line.substr(0, eq)), line.substr(eq + 1));
    }
}

ReaderTexts::ReaderTexts(ByteView languageFile) : ReaderTexts()
{
    language_ =
        IniFile::Parse(std::string_view(reinterpret_cast<const char*>(languageFile.data()), languageFile.size()));
}

std::string ReaderTexts::Message(std::string_view key) const
{
    const auto base = baseTexts_.find(LowerAscii(key));
    return Text(base == baseTexts_.end() || base->second.empty() ? key : std::string_view(base->second));
}

std::string ReaderTexts::Text(std::string_view english) const
{
    const std::optional<std::string> translated = language_.Find(kLanguageSection, TrimSpaces(english));
    return translated && !translated->empty() ? *translated : std::string(english);
}

} // namespace folivo::reader
