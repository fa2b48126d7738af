#include "localization/IniFile.h"

#include "io/AtomicFile.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "io/Stream.h"
#include "io/Text.h"

#include <filesystem>

namespace folivo {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

} // namespace

IniFile IniFile::Parse(std::string_view text)
{
    if (text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());

    IniFile ini;
    // Points into the section vector, which may move when it grows. That is harmless here because
    // each AddSection call replaces the pointer with the new element's address.
    Section* current = nullptr;
    for (const std::string& raw : SplitLines(text)) {
        std::string line = Trim(raw);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &ini.AddSection(line.substr(1, line.size() - 2));
            continue;
        }
        if (!current)
            continue;
        Line entry;
        // Only the first "=" cuts, so "a=b=c" gives key "a" and value "b=c".
        if (auto eq = line.find('='); eq != std::string::npos) {
            entry.key = Trim(std::string_view(line).substr(0, eq));
            entry.value = Trim(std::string_view(line).substr(eq + 1));
            entry.hasValue = true;
        } else {
            entry.key = std::move(line);
        }
        AddLine(*current, std::move(entry));
    }
    return ini;
}

IniFile IniFile::Load(const std::string& path)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return IniFile();
    Bytes bytes = ReadFileBytes(path);
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const
{
    auto it = firstSection_.find(LowerAscii(name));
    return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

IniFile::Section& IniFile::AddSection(std::string name)
{
    firstSection_.try_emplace(LowerAscii(name), sections_.size());
    sections_.push_back(Section {std::move(name), {}, {}});
    return sections_.back();
}

void IniFile::AddLine(Section& section, Line line)
{
    // A line without "=" is stored but not indexed, so Find cannot return it while ToText still
    // writes it.
    if (line.hasValue)
        section.firstLine.try_emplace(LowerAscii(line.key), section.lines.size());
    section.lines.push_back(std::move(line));
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return std::nullopt;
    auto it = s->firstLine.find(LowerAscii(key));
    if (it == s->firstLine.end())
        return std::nullopt;
    // The map holds indexes, not pointers, so they stay right when the vector grows or the whole
    // IniFile is copied.
    return s->lines[it->second].value;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view fallback) const
{
    std::optional<std::string> value = Find(section, key);
    return value ? std::move(*value) : std::string(fallback);
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

std::vector<std::string> IniFile::SectionValues(std::string_view section) const
{
    std::vector<std::string> out;
    if (const Section* s = FindSection(section)) {
        for (const Line& line : s->lines)
            if (line.hasValue)
                out.push_back(line.key + "=" + line.value);
    }
    return out;
}

bool IniFile::IsStorableKey(std::string_view key)
{
    // Each test matches a step of Parse that would change the key. For example, key "[a" with
    // value "b]" would be written as "[a=b]" and read back as a section header.
    return !key.empty() && key.find('=') == std::string_view::npos && !HasLineBreak(key) && Trim(key) == key &&
           key.front() != ';' && key.front() != '[';
}

bool IniFile::IsStorableValue(std::string_view value) { return !HasLineBreak(value); }

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (!IsStorableKey(key))
        throw Error("The text \"" + std::string(key) + "\" cannot be stored as a key of an INI file");
    if (!IsStorableValue(value))
        throw Error("The value of \"" + std::string(key) + "\" holds a line break, which an INI file cannot store");
    if (HasLineBreak(section))
        throw Error("The section name \"" + std::string(section) +
                    "\" holds a line break, which an INI file cannot store");

    auto it = firstSection_.find(LowerAscii(section));
    Section& s = it == firstSection_.end() ? AddSection(std::string(section)) : sections_[it->second];
    auto line = s.firstLine.find(LowerAscii(key));
    if (line != s.firstLine.end())
        s.lines[line->second].value = std::string(value);
    else
        AddLine(s, Line {std::string(key), std::string(value), true});
}

std::string IniFile::ToText() const
{
    std::string out;
    for (const Section& s : sections_) {
        out += '[';
        out += s.name;
        out += "]\r\n";
        for (const Line& line : s.lines) {
            out += line.key;
            // An empty value still writes its "=", so "key=" and a bare "key" stay different after
            // a round trip.
            if (line.hasValue) {
                out += '=';
                out += line.value;
            }
            out += "\r\n";
        }
        out += "\r\n";
    }
    return out;
}

void IniFile::Save(const std::string& path) const
{
    // The whole text is built in memory before the file is touched.
    const std::string text = ToText();
    ReplaceFileContents(path, ByteView(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

} // namespace folivo
