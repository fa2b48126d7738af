#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// The languages a program folder offers, and what keeps one from serving.
// The translator itself stays quiet about damage (a program starts in its
// English base texts whatever is wrong); these name it for the one who asks.

// One line of the list file's section "list".
struct LanguageOffer {
    std::string file;    // the language file's name, as listed
    std::string name;    // the name shown for it
    bool current = false;
    std::string problem; // why the file cannot serve; empty when it can
};

struct LanguageFolder {
    std::string listPath;
    std::vector<LanguageOffer> languages;
    std::string current;                // "Current" of the list file
    std::vector<std::string> problems;  // each names its file; empty when all is well
};

// Reads the list file and checks every language file it lists, and the
// current one whether listed or not.
LanguageFolder InspectLanguages(const std::string& listFilePath);

// What is wrong with one language file, or empty: missing, unreadable, not
// UTF-8 text, no [Language] section or no line in it, a line without "=", a
// translation that drops a placeholder of its base text or splits into
// another number of drop-down items ("|").
std::string LanguageFileProblem(const std::string& path);

// The offer that a name means: its file name (with or without ".ini") or
// its shown name, in any letter case; nullptr when none.
const LanguageOffer* FindLanguage(const std::vector<LanguageOffer>& languages, std::string_view name);

// Makes the offer the current language through the translator; it takes
// effect at the next start. Raises Error when its file cannot serve (the
// list file is left as it was), IoError when the list cannot be written.
void ChooseLanguage(const LanguageFolder& folder, const LanguageOffer& offer);

// The placeholders of a text, in order of appearance: "$" and the letters,
// digits and "_" after it ("$version"), or "%" and the digits after it ("%1").
std::vector<std::string> Placeholders(std::string_view text);

} // namespace folivo
