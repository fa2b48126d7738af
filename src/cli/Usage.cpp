/*
 * Turns wrong usage into a one-line message that names the command concerned, offers near names
 * and points to the help. Words the parser could not place stay with the program or command that
 * met them, and there are two ways to them: CheckLeftovers throws after a parse that succeeded,
 * and UsageMessage returns text after one that failed. Both build on the same helpers, which tell
 * "no command" by comparing addresses with the program itself.
 */
#include "Usage.h"

#include "io/Paths.h"
#include "io/Suggest.h"
#include "project/AppInfo.h"

#include <algorithm>

namespace folivo::cli {

namespace {

// The command the user gave, or the program itself when none was.
const CLI::App& GivenCommand(const CLI::App& app)
{
    // Without a filter CLI11 returns only the subcommands met in the parse, so the list is empty
    // when none was recognised.
    const auto parsed = app.get_subcommands();
    return parsed.empty() ? app : *parsed.front();
}

// The comparison is by address: GivenCommand returns the program itself when there is no command,
// so command must be a reference and never a copy.
std::string HelpHint(const CLI::App& app, const CLI::App& command)
{
    return &command == &app ? " (folivo-cli --help lists the commands)"
                            : " (folivo-cli " + command.get_name() + " --help lists its options)";
}

std::string Prefix(const CLI::App& app, const CLI::App& command)
{
    return &command == &app ? std::string() : command.get_name() + ": ";
}

// The command's options by their names without dashes ("json", "o"), so
// that the dashes, which every name has, do not make two names look near.
std::vector<std::string> OptionNames(const CLI::App& command, bool longNames)
{
    std::vector<std::string> names;
    for (const CLI::Option* option : command.get_options())
        for (const std::string& name : longNames ? option->get_lnames() : option->get_snames())
            names.push_back(name);
    return names;
}

std::vector<std::string> CommandNames(const CLI::App& app)
{
    std::vector<std::string> names;
    // The filter that accepts everything is needed: with it CLI11 goes through all defined
    // subcommands, while the call without one gives only those parsed.
    for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
        names.push_back(sub->get_name());
    return names;
}

// A lone "-" is a plain word, the usual sign for standard input or output.
bool IsOptionLike(const std::string& word) { return word.size() > 1 && word.front() == '-'; }

std::string Joined(const std::vector<std::string>& words)
{
    std::string text;
    for (const std::string& w : words)
        text += (text.empty() ? "" : " ") + w;
    return text;
}

std::string UnknownOption(const CLI::App& app, const CLI::App& command, const std::string& word)
{
    // Traced for "--jsn=1": the value is cut off, giving "--jsn"; "jsn" is compared with the long
    // names only; a near "json" gets its dashes back and is offered as "--json". Without "=" find
    // returns npos and the whole word is kept.
    const std::string name = word.substr(0, word.find('='));
    const bool longName = name.starts_with("--");
    const std::string dashes = longName ? "--" : "-";
    std::vector<std::string> names = OptionNames(command, longName);
    std::vector<std::string> nearest = NearestNames(name.substr(dashes.size()), names);
    for (std::string& n : nearest)
        n = dashes + n;
    const std::string hint = DidYouMean(nearest);
    return Prefix(app, command) + "unknown option " + name + (hint.empty() ? "" : "; " + hint) + HelpHint(app, command);
}

} // namespace

void SetUpConventions(CLI::App& app)
{
    app.ignore_case();
    app.option_defaults()->ignore_case();
    // Without this CLI11 would raise its own error for unplaced words, and remaining() would have
    // nothing for the functions below.
    app.allow_extras();
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.group("Commands"); // the heading the commands, which inherit it, are listed under
    app.set_version_flag("--version", "folivo-cli " + std::string(AppInfo.AppVersion) + " (" +
                                          std::string(AppInfo.ProductTitle) + ")\n" +
                                          std::string(AppInfo.CopyrightLine));
}

CLI::Validator WordOf(std::vector<std::string> words)
{
    std::string description;
    for (const std::string& w : words)
        description += (description.empty() ? "" : "|") + w;
    // The words are captured by value because the validator outlives this call. CLI11 takes an
    // empty string as acceptance and other text as the error.
    return CLI::Validator(
        [words](std::string& given) {
            for (const std::string& w : words)
                if (EqualsIgnoreCase(given, w)) {
                    // The spelling from the list replaces the user's, so "EPUB" becomes "epub" and
                    // later code can compare exactly.
                    given = w;
                    return std::string();
                }
            std::string all;
            for (const std::string& w : words)
                all += (all.empty() ? "" : ", ") + w;
            const std::string hint = DidYouMean(given, words);
            return given + " is not one of " + all + (hint.empty() ? "" : "; " + hint);
        },
        description);
}

void CheckLeftovers(const CLI::App& app)
{
    // The program's own leftovers come before its command's, as given.
    std::vector<std::pair<const CLI::App*, std::string>> left;
    for (const std::string& word : app.remaining())
        left.emplace_back(&app, word);
    for (const CLI::App* sub : app.get_subcommands())
        for (const std::string& word : sub->remaining())
            left.emplace_back(sub, word);
    // Options are sought through the whole list before any plain word is reported: for "extra
    // --jsn" the message is about --jsn, since a misspelt option often leaves its value behind as
    // a stray word.
    for (const auto& [where, word] : left)
        if (IsOptionLike(word))
            throw UsageError(UnknownOption(app, *where, word));
    if (left.empty())
        return;
    std::vector<std::string> words;
    for (const auto& [where, word] : left)
        words.push_back(word);
    // The prefix and hint name the given command, even when some of the words were left with the
    // program itself.
    const CLI::App& command = GivenCommand(app);
    throw UsageError(Prefix(app, command) + (words.size() > 1 ? "unexpected arguments " : "unexpected argument ") +
                     Joined(words) + HelpHint(app, command));
}

std::string UsageMessage(const CLI::App& app, const CLI::ParseError& error)
{
    const CLI::App& command = GivenCommand(app);
    if (&command == &app) {
        // No command was recognised: the first word that is no option was
        // meant as one.
        for (const std::string& word : app.remaining()) {
            // Options are passed over at first, so a misspelt command is named before an unknown
            // option in front of it.
            if (IsOptionLike(word))
                continue;
            const std::string hint = DidYouMean(word, CommandNames(app));
            return "unknown command " + word + (hint.empty() ? "" : "; " + hint) + HelpHint(app, app);
        }
        // Reached only when all leftover words look like options, so the first one is reported and
        // the loop never comes to a second.
        for (const std::string& word : app.remaining())
            return UnknownOption(app, app, word);
        // Nothing was left over, so a missing required item at this level can only be the command.
        if (dynamic_cast<const CLI::RequiredError*>(&error))
            return "a command is needed" + HelpHint(app, app);
    }
    // A misspelt option may be why a value seems missing: it is told first.
    for (const std::string& word : command.remaining())
        if (IsOptionLike(word))
            return UnknownOption(app, command, word);
    // The parser's text may span lines, and the result has to be one.
    std::string what = error.what();
    std::replace(what.begin(), what.end(), '\n', ' ');
    return Prefix(app, command) + what + HelpHint(app, command);
}

} // namespace folivo::cli
