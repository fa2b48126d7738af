#pragma once

#include "localization/IniFile.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace folivo {

// The translator. Messages are asked for by a key of the message table, which
// gives their base (English) text; form texts are their own base texts. Base
// texts are looked up in section "Language" of the current language file.
//
// The list file ("languages/language.ini") names the current language file
// (section "Language", key "Current") and the available ones (section "list",
// lines "file=shown name"). Both files are read once, at construction; a
// missing or unreadable file simply gives no translations.
//
// A preferred language (the user's own choice, a file name of the list
// file's folder) replaces the list file's "Current" when that file is there:
// the list file stays the default for every user of the program folder.
class TMultiLang {
public:
    TMultiLang(std::string listFilePath, std::vector<std::string> messageTable, std::string preferredFile = {});

    // The translation of a message key or a form text; the key itself when
    // the language file has none.
    std::string Translate(std::string_view key) const;

    // The lines "file=shown name" of the list file's section "list".
    std::vector<std::string> GetLanguageList() const;
    // Stores the name part of the path as the current language and writes the
    // list file at once; takes effect at the translator's next construction.
    // Raises IoError when the list file cannot be written, or when it exists
    // but could not be read (writing it would lose the list).
    void SetLanguage(const std::string& path);
    // The language file in use: the preferred one when it was taken, else
    // "Current" of the list file as it stands now (after any SetLanguage).
    std::string GetCurrentLanguage() const;
    // The locale the current language speaks ("de", "zh_CN"), from the list
    // file's section "locale" (lines "file=locale"); empty when it names none.
    // The desktop program loads the toolkit's own texts in it.
    std::string CurrentLocale() const;
    // The current language file: the list file's folder + GetCurrentLanguage();
    // empty when no language is chosen. A book carries this file.
    std::string CurrentLanguagePath() const;

    // Turns the language file read at construction into a template: each text
    // of a window (in order) is written as key = text trimmed of spaces,
    // value = text; then every base text of the message table as key = value;
    // then the file is written. A key keeps the position of its first line.
    // Texts that cannot be stored as keys (empty, holding "=" or a line break,
    // looking like a comment or section) are left out: no lookup could find them.
    // Raises Error when no language is chosen, IoError when the language file
    // exists but could not be read or cannot be written.
    void SaveForm(const std::vector<std::string>& texts);

private:
    std::string PathInListFolder(const std::string& fileName) const;

    std::vector<std::string> table_;
    std::unordered_map<std::string, std::string> baseTexts_; // lower-cased key -> base text (first line)
    std::string listPath_;
    IniFile controlFile_;
    bool controlFileRead_ = true;
    std::string currentFile_;
    bool preferredTaken_ = false;
    IniFile languageFile_;
    bool languageFileRead_ = true;
};

// A drop-down list's items as one text to translate: each item followed by
// "|" (so the last item too), as the item list's line breaks become "|".
std::string JoinDropDownItems(const std::vector<std::string>& items);
// Back to items: "|" separates them; a trailing "|" adds no empty item.
std::vector<std::string> SplitDropDownItems(std::string_view text);

} // namespace folivo
