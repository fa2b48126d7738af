// folivo-cli build: compiles a project with the core's pipeline.

#include "CliSupport.h"
#include "Commands.h"
#include "ProgressBar.h"
#include "PublishFormats.h"
#include "Usage.h"

#include "book/CompileProject.h"
#include "book/ProjectChecks.h"
#include "check/BookCheck.h"
#include "check/CheckInputs.h"
#include "check/ScanCache.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectFile.h"
#include "project/ProjectText.h"
#include "publish/PublishEpub.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

// Filled by the command-line parser and read when the action runs. An empty string means the
// option was not given; the code that uses it then picks the fallback.
struct BuildOptions {
    std::string Project;
    std::string Output;
    std::string Stub;
    std::string Language;
    // Preset to the standard key, so CheckFormatOptions can tell that --key was given only by a
    // different value: typing the standard key with --format epub passes unnoticed.
    std::string Key = std::string(kDefaultContentKey);
    unsigned Threads = 0;
    bool Check = false;
    std::string Format = kFormatBook;
    bool Force = false;
};

// Measured on the steady clock, so a change of the system time during a build cannot distort the
// result; 1.234 seconds gives "1.23".
std::string Seconds(std::chrono::steady_clock::time_point start)
{
    char time[32];
    std::snprintf(time, sizeof time, "%.2f",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return time;
}

// The EPUB goes where -o says, else beside the project's book, named like it.
std::string EpubPath(const BuildOptions& o, const ProjectFile& project)
{
    // An output named on the command line wins, and the project's own book name is then not
    // consulted.
    if (!o.Output.empty())
        return AbsolutePath(o.Output);
    const std::string beside = EpubPathBesideBook(project.Records.Source.OutputFile());
    if (beside.empty())
        throw Error("The project names no book file; give the EPUB's name with -o");
    return beside;
}

// Options that belong to one format only, refused with the other while the
// command line is read.
void CheckFormatOptions(const BuildOptions& o)
{
    // The callback of AddBuildCommand calls this during parsing, so a wrong combination is refused
    // before any project is opened. --check passes with every format; RunEpub never reads it,
    // because PublishEpub's outcome brings a check report of its own.
    if (o.Format == kFormatBook) {
        if (o.Force)
            throw UsageError("build: --force is for --format epub and web; --check stops a book program on errors");
        return;
    }
    // The web help speaks the language file's words; an EPUB has none of the reader's.
    const bool languageIsTheBooks = o.Format == kFormatEpub;
    // The first given option in table order is the one named in the error. With --format web the
    // --language row is false whatever was typed, so only --stub and --key are refused there.
    for (const auto& [given, name] : {std::pair {!o.Stub.empty(), "--stub"},
                                      {languageIsTheBooks && !o.Language.empty(), "--language"},
                                      {o.Key != kDefaultContentKey, "--key"}})
        if (given)
            throw UsageError(std::string("build: ") + name + " is for the book program; --format " + o.Format +
                             " has no reader in it");
}

// Opens the project itself, lets PublishEpub do the work and turns its outcome into an exit
// status. Failures leave as exceptions; only success and interruption return.
int RunEpub(const BuildOptions& o)
{
    ProjectFile project(BookText());
    OpenProjectOrText(project, AbsolutePath(o.Project));
    if (project.Records.Source.SourceDir().empty())
        throw Error("The project \"" + AbsolutePath(o.Project) + "\" has no source folder");
    const std::string output = EpubPath(o, project);
    const EpubInputs inputs = GatherEpubInputs(project);
    EpubOptions options;
    options.Force = o.Force;
    options.Threads = o.Threads;
    // The same lookup by source folder as in CheckBeforeBuild and the check command, so scans kept
    // by one can serve the others.
    options.CachePath = ScanCache::PathFor(inputs.Book->SourceFolder);

    const auto start = std::chrono::steady_clock::now();
    // Only files marked as included count towards the bar's total, not everything found in the
    // source folder.
    ProgressBar bar(std::count_if(inputs.Book->Files.begin(), inputs.Book->Files.end(),
                                  [](const CheckFile& f) { return f.Included; }));
    // PublishEpub reports a running total while the bar wants increments, so the last total is
    // remembered: a report of 3 followed by one of 5 advances the bar by 2.
    size_t shown = 0;
    const EpubOutcome outcome = PublishEpub(inputs, output, options, [&](size_t done, size_t total) {
        // Returning false asks PublishEpub to stop; the Stopped case below then answers with the
        // interrupted status.
        if (Interrupted())
            return false;
        bar.Advance(int(done - shown),
                    "Writing the EPUB (" + std::to_string(done) + " of " + std::to_string(total) + ")");
        shown = done;
        return true;
    });
    bar.Finish();
    switch (outcome.Result) {
    case EpubResult::CheckFailed:
        PrintCheckReport(outcome.Report, std::cerr);
        throw Error("The check found errors in \"" + AbsolutePath(o.Project) +
                    "\"; nothing was built (--force builds the EPUB all the same)");
    case EpubResult::Stopped:
        std::cerr << "folivo-cli: build cancelled; nothing was written\n";
        return kExitInterrupted;
    case EpubResult::Done: break;
    }
    // A finished EPUB can still carry check errors, so they are mentioned here on stderr, away
    // from the "Built" line on stdout.
    if (outcome.Report.Count(Severity::Error))
        std::cerr << "folivo-cli: note: the check found " << outcome.Report.Count(Severity::Error)
                  << " errors; the EPUB was built all the same (--force)\n";
    for (const std::string& note : outcome.Notes)
        std::cerr << "folivo-cli: note: " << note << '\n';
    std::cout << "Built " << output << " (" << outcome.Files << " files, "
              << FormatSize(std::filesystem::file_size(output)) << ") in " << Seconds(start) << " s\n";
    return kExitOk;
}

// --check: the book check first; raises when it finds errors, false when
// it was interrupted. It reads the project as it is, before the compile
// marks a default start page in it.
bool CheckBeforeBuild(const ProjectFile& project, const BuildOptions& o)
{
    // Interrupted is handed over as the stop test, so Ctrl+C can end the check early.
    CheckOptions options;
    options.Threads = o.Threads;
    options.Stop = Interrupted;
    const auto inputs = GatherCheckInputs(project);
    options.CachePath = ScanCache::PathFor(inputs->SourceFolder);
    const CheckReport report = CheckBook(*inputs, options);
    // Tested before the errors are counted, because the report of a stopped check may be
    // incomplete.
    if (report.Stopped) {
        std::cerr << "folivo-cli: build cancelled; nothing was written\n";
        return false;
    }
    if (report.Count(Severity::Error)) {
        PrintCheckReport(report, std::cerr);
        throw Error("The check found errors in \"" + AbsolutePath(o.Project) + "\"; nothing was built");
    }
    return true;
}

// Chooses the path by format. An EPUB build leaves before the project is opened, since RunEpub
// opens its own; web help shares the opening and the optional check with the book program, and the
// rest of the function compiles the book.
int RunBuild(const BuildOptions& o)
{
    if (o.Format == kFormatEpub)
        return RunEpub(o);
    ProjectFile project(BookText());
    OpenProjectOrText(project, AbsolutePath(o.Project));
    // False means interrupted; errors found by the check arrive as an exception, so neither case
    // reaches the compile.
    if (o.Check && !CheckBeforeBuild(project, o))
        return kExitInterrupted;
    if (o.Format == kFormatWeb)
        return PublishWeb(project, {o.Project, o.Output, o.Language, o.Force, o.Threads});
    ProjectRecords records = project.Collect();
    if (records.Source.SourceDir().empty())
        throw Error("The project \"" + AbsolutePath(o.Project) + "\" has no source folder");
    // The override goes into the local records only; nothing in this command saves the project, so
    // its file keeps its own output name.
    if (!o.Output.empty()) {
        const std::string output = AbsolutePath(o.Output);
        CheckStorablePath(output, "The book");
        records.Source.SetOutputFile(output);
    }

    // The records are moved away here and must not be read afterwards; later code takes the output
    // name from inputs.Source.
    CompileInputs inputs = GatherCompileInputs(std::move(records), project.Files);
    inputs.ContentKey = o.Key;
    inputs.ProjectPath = AbsolutePath(o.Project);
    inputs.Threads = o.Threads;
    if (!o.Stub.empty())
        inputs.StubPath = AbsolutePath(o.Stub);
    inputs.LanguagePath = o.Language.empty() ? Translator().CurrentLanguagePath() : AbsolutePath(o.Language);
    // Looks for problems before the progress bar starts. The two cases that an option can cure get
    // a hint naming that option.
    if (const auto check = FindCompileProblem(inputs)) {
        switch (check->Problem) {
        case CompileProblem::StubMissing: throw IoError(check->Message + " (give one with --stub)");
        case CompileProblem::LanguageMissing: throw IoError(check->Message + " (give one with --language)");
        default: throw IoError(check->Message);
        }
    }

    const auto start = std::chrono::steady_clock::now();
    // Each stage counts 10, each file 1, as in the desktop program's bar.
    ProgressBar bar(40 + inputs.IncludeList.size());
    // Counts the callbacks with step 1, one per file, for the closing message; stage steps only
    // move the bar. With 25 files the bar's total is 40 + 25 = 65.
    size_t files = 0;
    const CompileOutcome outcome = CompileProject(inputs, [&](std::string_view text, int step) {
        if (Interrupted())
            return false;
        if (step == 1)
            ++files;
        bar.Advance(step, text);
        return true;
    });
    bar.Finish();
    for (const std::string& note : outcome.Notes)
        std::cerr << "folivo-cli: note: " << note << '\n';
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const std::string output = inputs.Source.OutputFile();
    // Done and Stopped return a status. Failed leaves the switch so that the compiler's own
    // message is thrown below.
    switch (outcome.Result) {
    case CompileResult::Done: {
        char time[32];
        std::snprintf(time, sizeof time, "%.2f", seconds);
        std::cout << "Built " << output << " (" << files << " files, " << FormatSize(std::filesystem::file_size(output))
                  << ") in " << time << " s\n";
        return kExitOk;
    }
    case CompileResult::Stopped:
        std::cerr << "folivo-cli: build cancelled; nothing was written\n";
        return kExitInterrupted;
    case CompileResult::NoSourceFolder: throw Error("The project has no source folder");
    case CompileResult::Failed: break;
    }
    throw Error(outcome.Message);
}

} // namespace

// The options live in a shared pointer because the parser writes to them, and the action reads
// them, after this function has returned.
void AddBuildCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<BuildOptions>();
    CLI::App* sub = app.add_subcommand("build", "Compile a project into its e-book program");
    sub->add_option("PROJECT", o->Project, "Project file (.ebp of either version, or its JSON form)")->required();
    sub->add_option("-o,--output", o->Output,
                    "Book to write instead of the project's own (with --format web: the folder)")
        ->type_name("PATH");
    sub->add_option("--stub", o->Stub, "Reader program to build on (default: interface.dll in the program folder)")
        ->type_name("FILE");
    sub->add_option("--language", o->Language,
                    "Language file to put into the book, or of the web help's texts (default: the current one in the "
                    "program folder)")
        ->type_name("FILE");
    sub->add_option("--key", o->Key, "Content key shared with the reader program (default: the standard key)")
        ->type_name("TEXT");
    sub->add_option("--threads", o->Threads, "Threads that compress files (default: one per processor)")
        ->type_name("N");
    sub->add_flag("--check", o->Check, "Run the book check first and stop when it finds errors");
    // The words are compared exactly elsewhere, and RunBuild treats whatever is neither epub nor
    // web as the book program. A new format therefore needs a branch there and a look at
    // CheckFormatOptions as well.
    sub->add_option("--format", o->Format,
                    "What to build: book (the e-book program, the default), epub (an EPUB 3) or web (a web help "
                    "site in the folder -o)")
        ->type_name("FORMAT")
        ->transform(WordOf({kFormatBook, kFormatEpub, kFormatWeb}));
    sub->add_flag("--force", o->Force,
                  "Go on where the build would stop: with --format epub, even when the check finds errors (links "
                  "to files not in the book become plain text); with --format web, into a folder -o that is not "
                  "empty, which it replaces");
    // Runs while the command line is parsed and only stores the action; the build itself starts
    // when the caller invokes it.
    sub->callback([o, &action] {
        CheckFormatOptions(*o);
        action = [o] { return RunBuild(*o); };
    });
}

} // namespace folivo::cli
