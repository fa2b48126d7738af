/*
 * Turns file rules into text and back, one "ACTION PATTERN" line for each rule. ParseFileRules
 * splits the text and hands each line that is not blank to ParseFileRule, which finds the action
 * by name and takes the rest as the pattern. AddFileRule keeps the list free of a second copy of
 * the rule it adds.
 */
#include "project/FileRules.h"

#include "io/Error.h"
#include "io/Paths.h"

#include <algorithm>

namespace folivo {

namespace {

// FileActionFromName knows just the actions listed here, so a new one must be added both here and
// in FileActionName.
constexpr FileAction kActions[] = {FileAction::Include, FileAction::Exclude, FileAction::Search, FileAction::NoSearch};

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    // The '\r' lets text with Windows line ends be read.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

const char* FileActionName(FileAction action)
{
    switch (action) {
    case FileAction::Include: return "include";
    case FileAction::Exclude: return "exclude";
    case FileAction::Search: return "search";
    case FileAction::NoSearch: return "nosearch";
    }
    return "";
}

bool FileActionFromName(std::string_view name, FileAction& action)
{
    const std::string lower = LowerAscii(name);
    for (FileAction a : kActions) {
        if (lower == FileActionName(a)) {
            action = a;
            return true;
        }
    }
    return false;
}

bool ParseFileRule(std::string_view line, FileRule& rule)
{
    line = Trimmed(line);
    const size_t space = line.find_first_of(" \t");
    if (space == std::string_view::npos || !FileActionFromName(line.substr(0, space), rule.Action))
        return false;
    rule.Pattern = std::string(Trimmed(line.substr(space + 1)));
    return !rule.Pattern.empty() && rule.Pattern.find('\n') == std::string::npos;
}

std::string FileRulesText(const std::vector<FileRule>& rules)
{
    std::string text;
    for (const FileRule& rule : rules)
        text += std::string(FileActionName(rule.Action)) + " " + rule.Pattern + "\n";
    return text;
}

std::vector<FileRule> ParseFileRules(std::string_view text)
{
    std::vector<FileRule> rules;
    size_t number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Blank lines count too, so the number in the error is the line's place in the text.
        ++number;
        if (Trimmed(line).empty())
            continue;
        FileRule rule;
        if (!ParseFileRule(line, rule))
            throw FormatError("file rule " + std::to_string(number) +
                              " is not \"include|exclude|search|nosearch GLOB\": \"" + std::string(line) + "\"");
        rules.push_back(std::move(rule));
    }
    return rules;
}

void AddFileRule(std::vector<FileRule>& rules, FileRule rule)
{
    // Adding a rule again moves it to the end, where it wins: "exclude a", "include b" plus
    // "exclude a" leaves "include b", "exclude a".
    std::erase(rules, rule);
    rules.push_back(std::move(rule));
}

} // namespace folivo
