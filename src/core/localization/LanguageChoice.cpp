#include "localization/LanguageChoice.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "io/Text.h"
#include "localization/IniFile.h"
#include "localization/MessageTable.h"
#include "localization/MultiLang.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace folivo {

namespace {

constexpr std::string_view kLanguageSection = "Language";
constexpr std::string_view kListSection = "list";

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The list file's folder with its separator, where the language files lie.
std::string FolderOf(const std::string& listPath) { return listPath.substr(0, listPath.find_last_of('/') + 1); }

// Invalid bytes turn into U+FFFD on the way to UTF-16, so the text that comes back differs from
// the input. A U+FFFD properly encoded in the file survives the trip and passes.
bool IsUtf8(std::string_view text) { return Utf16ToUtf8(Utf8ToUtf16(text)) == text; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || IsDigit(c) || c == '_'; }

// Reads the file whole; nothing when it is missing.
bool ReadWhole(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    // For an empty file this sets the fail bit of the output stream, not of the input, so the file
    // counts as read and gives empty text. ProblemOfText then reports the absent section.
    bytes << in.rdbuf();
    if (in.bad())
        throw IoError("Cannot read " + Quoted(path));
    text = std::move(bytes).str();
    return true;
}

// What is wrong with a language file's text, read line by line as the INI
// reader reads it, so that the line named is the line at fault.
std::string ProblemOfText(std::string_view text)
{
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    const std::vector<std::string> lines = SplitLines(text);
    bool inLanguage = false, sawSection = false;
    size_t translations = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string where = "line " + std::to_string(n + 1);
        // Tested before comments and other sections are skipped, so a bad byte anywhere in the
        // file is reported.
        if (!IsUtf8(lines[n]))
            return where + " is not UTF-8 text";
        const std::string line = Trim(lines[n]);
        if (line.empty() || line[0] == ';')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            // Only the first section of the name is ever read.
            const bool language = EqualsIgnoreCase(std::string_view(line).substr(1, line.size() - 2), kLanguageSection);
            // Uses sawSection before the next line updates it: the first [Language] header
            // switches checking on, and a second one finds it already true and switches checking
            // off.
            inLanguage = language && !sawSection;
            sawSection = sawSection || language;
            continue;
        }
        if (!inLanguage)
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            return where + " has no \"=\"";
        const std::string_view base = std::string_view(line).substr(0, eq);
        const std::string_view translation = std::string_view(line).substr(eq + 1);
        // Only placeholders missing from the translation count as a fault. Another order is fine,
        // and so are extra ones: base "%1 of %2" accepts "%2: %1".
        const std::vector<std::string> kept = Placeholders(translation);
        for (const std::string& placeholder : Placeholders(base))
            if (std::find(kept.begin(), kept.end(), placeholder) == kept.end())
                return where + ": the translation drops \"" + placeholder + "\"";
        // A drop-down list's items are translated as one text and split at
        // "|"; another number of items leaves the list untranslated.
        if (std::count(base.begin(), base.end(), '|') != std::count(translation.begin(), translation.end(), '|'))
            return where + ": the translation has another number of \"|\" than its base text";
        // Counts only lines that passed every check, so zero at the end means the section held no
        // entries.
        ++translations;
    }
    if (!sawSection)
        return "has no [Language] section";
    if (translations == 0)
        return "has no translations in its [Language] section";
    return {};
}

} // namespace

std::vector<std::string> Placeholders(std::string_view text)
{
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '$' && text[i] != '%')
            continue;
        // "$" takes letters, digits and "_", while "%" takes digits only, so "%1st" yields "%1"
        // and "$version)" yields "$version".
        const auto belongs = text[i] == '$' ? IsNameChar : IsDigit;
        size_t end = i + 1;
        while (end < text.size() && belongs(text[end]))
            ++end;
        // A sign with nothing fitting after it, as in "100% sure", is ordinary text.
        if (end > i + 1)
            found.emplace_back(text.substr(i, end - i));
        // The loop's own increment then lands on end, so in "%1%2" the second "%" is examined too.
        // After a lone sign, i stays where it was and moves on by one.
        i = end - 1;
    }
    return found;
}

std::string LanguageFileProblem(const std::string& path)
{
    std::string text;
    try {
        // Existence is asked first because ReadWhole returns false for every file it cannot open,
        // which would leave a missing file and an unreadable one with the same message.
        if (!FileExists(path))
            return DirectoryExists(path) ? "is a folder, not a language file" : "is missing";
        if (!ReadWhole(path, text))
            return "cannot be read";
    } catch (const IoError&) {
        return "cannot be read";
    }
    return ProblemOfText(text);
}

LanguageFolder InspectLanguages(const std::string& listFilePath, const std::string& preferredFile)
{
    LanguageFolder folder;
    folder.listPath = listFilePath;
    const std::string dir = FolderOf(listFilePath);
    const std::string englishNote = "; the programs show their English base texts";

    IniFile list;
    if (!FileExists(listFilePath)) {
        folder.problems.push_back("No language list " + Quoted(listFilePath) + englishNote);
        return folder;
    }
    try {
        list = IniFile::Load(listFilePath);
    } catch (const IoError&) {
        folder.problems.push_back("The language list " + Quoted(listFilePath) + " cannot be read" + englishNote);
        return folder;
    }
    folder.current = ExtractFileName(list.ReadString(kLanguageSection, "Current"));
    if (const std::string preferred = ExtractFileName(preferredFile);
        !preferred.empty() && FileExists(dir + preferred)) {
        folder.current = preferred;
        folder.currentIsUsers = true;
    }

    for (const std::string& line : list.SectionValues(kListSection)) {
        const size_t eq = line.find('=');
        LanguageOffer offer;
        offer.file = line.substr(0, eq);
        offer.name = line.substr(eq + 1);
        offer.current = EqualsIgnoreCase(offer.file, folder.current);
        // A name with a folder in it would read outside the languages folder.
        offer.problem = ExtractFileName(offer.file) != offer.file ? "names a file outside the languages folder"
                                                                  : LanguageFileProblem(dir + offer.file);
        if (!offer.problem.empty())
            folder.problems.push_back(Quoted(dir + offer.file) + " " + offer.problem);
        folder.languages.push_back(std::move(offer));
    }
    if (folder.languages.empty())
        folder.problems.push_back("The language list " + Quoted(listFilePath) + " offers no language (section [list])");

    if (folder.current.empty()) {
        folder.problems.push_back("The language list " + Quoted(listFilePath) + " names no current language" +
                                  englishNote);
        return folder;
    }
    const auto listed = std::find_if(folder.languages.begin(), folder.languages.end(),
                                     [](const LanguageOffer& o) { return o.current; });
    const std::string problem =
        listed != folder.languages.end() ? listed->problem : LanguageFileProblem(dir + folder.current);
    if (listed == folder.languages.end() && !problem.empty())
        folder.problems.push_back(Quoted(dir + folder.current) + " " + problem);
    if (!problem.empty())
        folder.problems.push_back("The current language " + Quoted(folder.current) + " cannot serve" + englishNote);
    return folder;
}

// The first offer that matches in list order wins, whether by file or by shown name. The pointer
// leads into the caller's vector and is valid only while that vector lives and is not changed.
const LanguageOffer* FindLanguage(const std::vector<LanguageOffer>& languages, std::string_view name)
{
    const std::string wanted = Trim(name);
    for (const LanguageOffer& offer : languages) {
        // The extension test comes first and proves that at least four characters are there, so
        // the subtraction cannot wrap: "de.ini" has 6, leaving "de".
        const bool byFile = EqualsIgnoreCase(offer.file, wanted) ||
                            (EqualsIgnoreCase(ExtractFileExt(offer.file), ".ini") &&
                             EqualsIgnoreCase(offer.file.substr(0, offer.file.size() - 4), wanted));
        if (byFile || EqualsIgnoreCase(offer.name, wanted))
            return &offer;
    }
    return nullptr;
}

std::string UserLanguageFile() { return UserConfigDir() + "language.ini"; }

std::string UserLanguage(const std::string& choicesPath)
{
    try {
        return ExtractFileName(IniFile::Load(choicesPath).ReadString(kLanguageSection, "Current"));
    } catch (const Error&) {
        // Empty means no preference, which InspectLanguages also takes as none, so a damaged
        // choices file does not stop the caller.
        return {};
    }
}

TMultiLang ProgramTranslator(const std::string& programDir, const std::string& choicesPath)
{
    // The path is joined without adding a separator, so programDir must end with one.
    return TMultiLang(programDir + "languages/language.ini", DefaultMessageTable(), UserLanguage(choicesPath));
}

void ChooseLanguage(const LanguageFolder& folder, const LanguageOffer& offer, const std::string& choicesPath)
{
    if (!offer.problem.empty())
        throw Error("Cannot choose " + offer.name + ": " + Quoted(FolderOf(folder.listPath) + offer.file) + " " +
                    offer.problem);
    // Read first: a choices file that cannot be read is not written over.
    IniFile choices = IniFile::Load(choicesPath);
    choices.WriteString(kLanguageSection, "Current", offer.file);
    if (!CreatePrivateFolders(ExtractFileDir(choicesPath)))
        throw IoError("Cannot make the folder " + Quoted(ExtractFileDir(choicesPath)) + " for the language choice");
    choices.Save(choicesPath);
}

} // namespace folivo
