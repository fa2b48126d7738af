// folivo-cli language: lists the interface languages of the program folder
// and chooses the user's own, which the desktop program starts in and books
// carry; the program folder's list stays the default for everyone else.

#include "CliSupport.h"
#include "Commands.h"

#include "io/Paths.h"
#include "io/Suggest.h"
#include "localization/LanguageChoice.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

// An empty Name asks for the list.
struct LanguageOptions {
    std::string Name;
};

// The longest file name sets the column: if it has 10 bytes, a name of 5 is followed by 10 - 5 + 2
// = 7 spaces.
void PrintList(const LanguageFolder& folder)
{
    size_t width = 0;
    for (const LanguageOffer& offer : folder.languages)
        width = std::max(width, offer.file.size());
    for (const LanguageOffer& offer : folder.languages) {
        std::cout << (offer.current ? "* " : "  ") << offer.file << std::string(width - offer.file.size() + 2, ' ')
                  << offer.name;
        if (!offer.problem.empty())
            std::cout << "  (broken: " << offer.problem << ')';
        std::cout << '\n';
    }
}

void PrintProblems(const LanguageFolder& folder)
{
    for (const std::string& problem : folder.problems)
        std::cerr << "folivo-cli: " << problem << '\n';
}

// Lists the languages or chooses one. Both start from the same inspection of the program's folder,
// which is given the user's present choice.
int RunLanguage(const LanguageOptions& o)
{
    const std::string choices = UserLanguageFile();
    const LanguageFolder folder = InspectLanguages(ProgramDir() + "languages/language.ini", UserLanguage(choices));
    if (o.Name.empty()) {
        PrintList(folder);
        PrintProblems(folder);
        // Problems do not hold back the list, but they make the exit code a failure so scripts
        // notice.
        return folder.problems.empty() ? kExitOk : kExitFailure;
    }
    const LanguageOffer* offer = FindLanguage(folder.languages, o.Name);
    if (!offer) {
        std::string known;
        // The hint is sought among shown names and file names without their extension, so a slip
        // in "German" can match "German.ini". A file name without a dot is used whole.
        std::vector<std::string> names;
        for (const LanguageOffer& l : folder.languages) {
            known += (known.empty() ? "" : ", ") + l.name + " (" + l.file + ")";
            names.push_back(l.name);
            names.push_back(l.file.substr(0, l.file.rfind('.')));
        }
        const std::string hint = DidYouMean(o.Name, names);
        std::cerr << "folivo-cli: no language \"" << o.Name << "\" in \"" << folder.listPath << "\""
                  << (known.empty() ? std::string(", which offers none") : "; it offers " + known)
                  << (hint.empty() ? "" : "; " + hint) << '\n';
        // An unknown name ends here, before ChooseLanguage, so the user's choice stays as it was.
        return kExitUsage;
    }
    // `offer` points into folder.languages, so `folder` must stay alive and unchanged until the
    // message below is printed.
    ChooseLanguage(folder, *offer, choices);
    std::cout << "Language set to " << offer->name << " (" << offer->file << ") for you, in \"" << choices
              << "\": the desktop program starts in it and books you build from now on carry it.\n";
    return kExitOk;
}

} // namespace

void AddLanguageCommand(CLI::App& app, CommandAction& action)
{
    // Held by the callback and the stored action, as RunLanguage reads the options only after
    // parsing.
    auto o = std::make_shared<LanguageOptions>();
    CLI::App* sub = app.add_subcommand(
        "language", "List the interface languages (the current one marked *), or choose one by its file or shown name");
    // Not required: leaving it out is what selects the list.
    sub->add_option("NAME", o->Name, "Language to use from now on, e.g. German.ini, German or Deutsch");
    sub->callback([o, &action] { action = [o] { return RunLanguage(*o); }; });
}

} // namespace folivo::cli
