// folivo-cli build --format web: the project as a web help site.

#include "CliSupport.h"
#include "ProgressBar.h"
#include "PublishFormats.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectFile.h"
#include "webhelp/PublishWebHelp.h"

#include <chrono>
#include <cstdio>
#include <iostream>

namespace folivo::cli {

// Every refusal comes before the publishing starts: output and source folder first, then the
// language file, then the state of the output folder.
int PublishWeb(const ProjectFile& project, const PublishOptions& o)
{
    if (o.Output.empty())
        throw Error("--format web needs the folder to write, given with -o");
    if (project.Records.Source.SourceDir().empty())
        throw Error("The project \"" + AbsolutePath(o.Project) + "\" has no source folder");
    const webhelp::WebHelpInputs inputs = webhelp::GatherWebHelpInputs(project);

    webhelp::WebHelpOptions options;
    options.OutputDir = AbsolutePath(o.Output);
    options.Force = o.Force;
    options.Threads = o.Threads;
    options.Keep = {AbsolutePath(o.Project)};
    options.LanguagePath = o.Language.empty() ? Translator().CurrentLanguagePath() : AbsolutePath(o.Language);
    // Only a language file named by the user is tested here; the path taken from the translator is
    // passed on as it is.
    if (!o.Language.empty() && !FileExists(options.LanguagePath))
        throw IoError("The language file \"" + options.LanguagePath + "\" does not exist");
    if (!o.Force && webhelp::FolderNeedsForce(options.OutputDir))
        throw Error("The folder \"" + options.OutputDir +
                    "\" is not empty; nothing was written (give --force to replace it)");
    // Sized by the number of input files, the same unit in which the callback's count is expected.
    ProgressBar bar(inputs.Files.size());
    size_t shown = 0;
    // The publisher reports a running total while the bar takes steps, so the difference is passed
    // on: totals of 5 and then 12 advance it by 5 and 7. Returning false on an interrupt asks the
    // publisher to stop, which shows up below as outcome.Stopped. The lambda refers to locals and
    // is valid only within this function.
    options.Progress = [&](size_t done, size_t) {
        if (Interrupted())
            return false;
        bar.Advance(int(done - shown), "Copying and indexing");
        shown = done;
        return true;
    };
    // A steady clock, so a change of the system time cannot distort the result. Gathering the
    // inputs is not part of the time shown.
    const auto start = std::chrono::steady_clock::now();
    webhelp::WebHelpOutcome outcome;
    try {
        outcome = webhelp::PublishWebHelp(inputs, options);
    } catch (const Error&) {
        // The line is cleared before the error travels on, so its message does not end up behind a
        // half-drawn bar. Calling Finish again from the destructor does nothing.
        bar.Finish();
        throw;
    }
    // The notes go to standard error too, so the bar has to leave that line first.
    bar.Finish();
    for (const std::string& note : outcome.Notes)
        std::cerr << "folivo-cli: note: " << note << '\n';
    if (outcome.Stopped) {
        std::cerr << "folivo-cli: build cancelled; nothing was written\n";
        return kExitInterrupted;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.2f", seconds);
    std::cout << "Wrote the web help " << options.OutputDir << kPathSeparator << outcome.FramePage << " ("
              << outcome.Files << " files, " << outcome.Indexed << " pages searchable, index "
              << FormatSize(outcome.IndexBytes) << ") in " << time << " s\n";
    return kExitOk;
}

} // namespace folivo::cli
