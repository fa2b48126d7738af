#pragma once

#include "localization/MultiLang.h"

#include <string>
#include <string_view>
#include <vector>

namespace folivo {

// The languages a program folder offers, and what keeps one from serving.
// The translator itself stays quiet about damage (a program starts in its
// English base texts whatever is wrong); these name it for the one who asks.

// One line of the list file's section "list".
struct LanguageOffer {
    std::string file; // the language file's name, as listed
    std::string name; // the name shown for it
    bool current = false;
    std::string problem; // why the file cannot serve; empty when it can
};

struct LanguageFolder {
    std::string listPath;
    std::vector<LanguageOffer> languages;
    std::string current; // the language in use: the user's own, else "Current" of the list file
    bool currentIsUsers = false; // the user's own choice is in use
    std::vector<std::string> problems; // each names its file; empty when all is well
};

// Reads the list file and checks every language file it lists, and the
// current one whether listed or not. A preferred file (the user's own
// choice) is current when it is there, as the translator takes it.
LanguageFolder InspectLanguages(const std::string& listFilePath, const std::string& preferredFile = {});

// The user's own language file, UserConfigDir() + "language.ini": section
// "Language", key "Current", as in the program folder's list file.
std::string UserLanguageFile();
// The language file named there; empty when none was chosen or the file
// cannot be read (the program folder's default then serves).
std::string UserLanguage(const std::string& choicesPath);

// The translator as the programs start it: the list file of the program
// folder's "languages", with the user's own language preferred.
TMultiLang ProgramTranslator(const std::string& programDir, const std::string& choicesPath);

// What is wrong with one language file, or empty: missing, unreadable, not
// UTF-8 text, no [Language] section or no line in it, a line without "=", a
// translation that drops a placeholder of its base text or splits into
// another number of drop-down items ("|").
std::string LanguageFileProblem(const std::string& path);

// The offer that a name means: its file name (with or without ".ini") or
// its shown name, in any letter case; nullptr when none.
const LanguageOffer* FindLanguage(const std::vector<LanguageOffer>& languages, std::string_view name);

// Makes the offer the user's own language, written into the user's choices
// file (its folder made when missing), so that no rights on the program
// folder are needed and other users keep the folder's default. Raises Error
// when its file cannot serve (nothing is written), IoError when the choices
// file cannot be read or written.
void ChooseLanguage(const LanguageFolder& folder, const LanguageOffer& offer, const std::string& choicesPath);

// The placeholders of a text, in order of appearance: "$" and the letters,
// digits and "_" after it ("$version"), or "%" and the digits after it ("%1").
std::vector<std::string> Placeholders(std::string_view text);

} // namespace folivo
