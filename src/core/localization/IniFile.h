#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folivo {

// An INI file held in memory, read and written by the rules that language
// files follow (the compiler and every compiled book's reader share them):
//
// - Lines are cut at CR LF, CR or LF and trimmed of blanks and control bytes;
//   empty lines and lines starting with ";" are skipped. A leading UTF-8 byte
//   order mark is skipped too, so files saved by common editors still read.
// - A line "[name]" starts the section named by the exact text between the
//   brackets. Lines before the first section belong to none: they match no
//   lookup and are not written back.
// - Any other line is split at its first "="; key and value are trimmed.
//   A line without "=" stays in its section and is written back as it was,
//   but it matches no lookup.
// - Section names and keys compare without regard to ASCII letter case; the
//   first matching section and the first matching line win. Lines of a later
//   section with a repeated name are kept and written back, never found.
// - Texts are bytes (UTF-8 by convention) and kept as bytes, NUL included.
//
// Writing back gives, for each section in order, "[name]", its lines and one
// empty line, all ending in CR LF; skipped lines (comments, empty lines, lines
// outside any section) are gone.
class IniFile {
public:
    IniFile() = default;

    static IniFile Parse(std::string_view text);
    // A missing file reads as an empty one. A file that exists but cannot be
    // read raises IoError, so that nobody overwrites it believing it empty.
    static IniFile Load(const std::string& path);

    // The value of the first matching line, or nothing.
    std::optional<std::string> Find(std::string_view section, std::string_view key) const;
    std::string ReadString(std::string_view section, std::string_view key, std::string_view fallback = {}) const;
    bool HasSection(std::string_view section) const;
    // The "key=value" lines of the first matching section, in order (lines
    // without "=" are left out: they name nothing).
    std::vector<std::string> SectionValues(std::string_view section) const;

    // Replaces the value of the first matching line in place (its key keeps
    // its spelling), or appends a line at the end of the section, creating
    // the section at the end of the file. A key that would not read back as
    // itself, or a value holding a line break, raises Error.
    void WriteString(std::string_view section, std::string_view key, std::string_view value);

    // Whether a key survives writing and reading back: not empty, no "=" or
    // line break, no blanks or control bytes at its ends, and not starting
    // like a comment (";") or a section header ("[").
    static bool IsStorableKey(std::string_view key);
    static bool IsStorableValue(std::string_view value);

    std::string ToText() const;
    // Writes ToText() so that the file is replaced whole or not at all.
    void Save(const std::string& path) const;

private:
    struct Line {
        std::string key; // a line without "=": its whole text
        std::string value;
        bool hasValue = false;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        std::unordered_map<std::string, size_t> firstLine; // lower-cased key -> first line with it
    };

    const Section* FindSection(std::string_view name) const;
    Section& AddSection(std::string name);
    static void AddLine(Section& section, Line line);

    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> firstSection_; // lower-cased name -> first section with it
};

} // namespace folivo
