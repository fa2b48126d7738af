// Language files travel inside every compiled book, so the INI reader sees
// bytes from anywhere: parse them, look things up, change and write back.
#include "localization/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using folivo::IniFile;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniFile ini = IniFile::Parse(text);

    (void)ini.Find("Language", "Current");
    (void)ini.Find("language", "Saving...");
    (void)ini.SectionValues("list");
    (void)ini.HasSection("");
    // The input's first line doubles as a key, so lookups hit real lines too.
    const std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
    (void)ini.Find("Language", firstLine);

    const std::string before = ini.ToText();
    if (IniFile::IsStorableKey(firstLine))
        ini.WriteString("Language", firstLine, "value");
    ini.WriteString("list", "English.ini", "English");

    // Writing back is stable: what was written reads back to the same text.
    const std::string written = ini.ToText();
    if (IniFile::Parse(written).ToText() != written)
        std::abort();
    if (IniFile::Parse(before).ToText() != before)
        std::abort();
    return 0;
}
