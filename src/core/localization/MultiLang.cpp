/*
 * Turns message keys and form texts into the current language in two steps: the message table
 * gives a key's base text, and the language file gives the translation stored under that base
 * text. The constructor reads the list file first, because it names the language file, and lets a
 * preferred file replace that choice. Lookups then use these in-memory copies. SetLanguage changes
 * only the list file and its copy, so the translations loaded at construction stay in use.
 * SaveForm writes into the language file that was loaded, not one chosen since.
 */
#include "localization/MultiLang.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "io/Text.h"

namespace folivo {

namespace {

constexpr std::string_view kLanguageSection = "Language";
constexpr std::string_view kCurrentKey = "Current";
constexpr std::string_view kListSection = "list";

// Translations are a convenience: a file that cannot be read gives none,
// and the caller learns only through the flag.
IniFile LoadQuietly(const std::string& path, bool& read)
{
    // The flag is set before the load and turned back in the handler. The setters' guards,
    // SetLanguage and SaveForm, depend on it to avoid overwriting a file whose content was never
    // obtained.
    try {
        read = true;
        return IniFile::Load(path);
    } catch (const Error&) {
        read = false;
        return IniFile();
    }
}

} // namespace

TMultiLang::TMultiLang(std::string listFilePath, std::vector<std::string> messageTable, std::string preferredFile)
    : table_(std::move(messageTable)), listPath_(std::move(listFilePath))
{
    // Each line is split at its first "=", so a base text may itself hold one. try_emplace keeps
    // the first of two lines whose keys differ only in case.
    for (const std::string& line : table_) {
        auto eq = line.find('=');
        if (eq != std::string::npos)
            baseTexts_.try_emplace(LowerAscii(line.substr(0, eq)), line.substr(eq + 1));
    }
    controlFile_ = LoadQuietly(listPath_, controlFileRead_);
    currentFile_ = ExtractFileName(controlFile_.ReadString(kLanguageSection, kCurrentKey));
    // Only a name counts, so a preference cannot point outside the folder;
    // one whose file is gone leaves the folder's default in use.
    preferredFile = ExtractFileName(preferredFile);
    if (!preferredFile.empty() && FileExists(PathInListFolder(preferredFile))) {
        currentFile_ = preferredFile;
        preferredTaken_ = true;
    }
    // With no name, PathInListFolder would give the folder itself, so nothing is loaded and
    // Translate returns its keys.
    if (!currentFile_.empty())
        languageFile_ = LoadQuietly(PathInListFolder(currentFile_), languageFileRead_);
}

std::string TMultiLang::PathInListFolder(const std::string& fileName) const
{
    // The separator is kept: "languages/language.ini" with "de.ini" gives "languages/de.ini". A
    // list path without a folder gives the bare file name.
    auto slash = listPath_.find_last_of("/\\");
    return (slash == std::string::npos ? std::string() : listPath_.substr(0, slash + 1)) + fileName;
}

std::string TMultiLang::Translate(std::string_view key) const
{
    auto entry = baseTexts_.find(LowerAscii(key));
    // An unknown key, or one with an empty base text, is its own base text; this is how form texts
    // pass through.
    std::string_view base = entry == baseTexts_.end() || entry->second.empty() ? key : entry->second;
    std::optional<std::string> text = languageFile_.Find(kLanguageSection, TrimSpaces(base));
    // The fallback is the key, not the base text: without a line for "Copy", "RM_COPY" comes back
    // as "RM_COPY".
    return text ? std::move(*text) : std::string(key);
}

std::vector<std::string> TMultiLang::GetLanguageList() const { return controlFile_.SectionValues(kListSection); }

void TMultiLang::SetLanguage(const std::string& path)
{
    if (!controlFileRead_)
        throw IoError("Cannot change the language: the list file \"" + listPath_ + "\" could not be read");
    controlFile_.WriteString(kLanguageSection, kCurrentKey, ExtractFileName(path));
    controlFile_.Save(listPath_);
}

std::string TMultiLang::GetCurrentLanguage() const
{
    if (preferredTaken_)
        return currentFile_;
    // Read from the list file's copy rather than from currentFile_, so that a SetLanguage call
    // shows here at once.
    return controlFile_.ReadString(kLanguageSection, kCurrentKey);
}

std::string TMultiLang::CurrentLocale() const
{
    const std::string name = ExtractFileName(GetCurrentLanguage());
    return name.empty() ? std::string() : controlFile_.ReadString("locale", name);
}

std::string TMultiLang::CurrentLanguagePath() const
{
    // Only the name counts, so a list file cannot point outside its folder.
    std::string name = ExtractFileName(GetCurrentLanguage());
    return name.empty() ? std::string() : PathInListFolder(name);
}

void TMultiLang::SaveForm(const std::vector<std::string>& texts)
{
    // Both checks come before the first write, so a refused call leaves the loaded texts as they
    // were.
    if (currentFile_.empty())
        throw Error("Cannot write the language template: the list file \"" + listPath_ + "\" names no language file");
    const std::string path = PathInListFolder(currentFile_);
    if (!languageFileRead_)
        throw IoError("Cannot write the language template: the file \"" + path + "\" could not be read");

    auto write = [this](const std::string& key, const std::string& value) {
        if (IniFile::IsStorableKey(key) && IniFile::IsStorableValue(value))
            languageFile_.WriteString(kLanguageSection, key, value);
    };
    // These writes replace the loaded translations in memory too, so Translate gives the plain
    // texts for them afterwards.
    for (const std::string& text : texts)
        write(TrimSpaces(text), text);
    // Base texts are written as they are; a key is trimmed all the same,
    // since reading the file back would trim it and Translate looks it up trimmed.
    for (const std::string& line : table_) {
        auto eq = line.find('=');
        if (eq != std::string::npos)
            write(TrimSpaces(std::string_view(line).substr(eq + 1)), line.substr(eq + 1));
    }
    languageFile_.Save(path);
}

// {"A", "B"} becomes "A|B|", and an empty list becomes an empty text.
std::string JoinDropDownItems(const std::vector<std::string>& items)
{
    std::string out;
    for (const std::string& item : items) {
        out += item;
        out += '|';
    }
    return out;
}

std::vector<std::string> SplitDropDownItems(std::string_view text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // The loop ends once start reaches the end, which is why "A|B|" gives two items. An empty item
    // between bars is kept: "A||B" gives three.
    while (start < text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            items.emplace_back(text.substr(start));
            break;
        }
        items.emplace_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return items;
}

} // namespace folivo
