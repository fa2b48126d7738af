// folivo-cli build: compiles a project with the core's pipeline.

#include "CliSupport.h"
#include "Commands.h"
#include "ProgressBar.h"
#include "PublishFormats.h"

#include "book/CompileProject.h"
#include "book/ProjectChecks.h"
#include "check/BookCheck.h"
#include "check/CheckInputs.h"
#include "check/ScanCache.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/ProjectFile.h"
#include "project/ProjectText.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

struct BuildOptions {
    std::string Project;
    std::string Output;
    std::string Stub;
    std::string Language;
    std::string Key = std::string(kDefaultContentKey);
    unsigned Threads = 0;
    bool Check = false;
    std::string Format = kFormatBook;
    bool Force = false;
};

int RunBuild(const BuildOptions& o)
{
    ProjectFile project(BookText());
    OpenProjectOrText(project, AbsolutePath(o.Project));
    if (o.Check) {
        // The check reads the project as it is, before the compile marks a
        // default start page in it.
        CheckOptions options;
        options.Threads = o.Threads;
        options.Stop = Interrupted;
        const auto inputs = GatherCheckInputs(project);
        options.CachePath = ScanCache::PathFor(inputs->SourceFolder);
        const CheckReport report = CheckBook(*inputs, options);
        if (report.Stopped) {
            std::cerr << "folivo-cli: build cancelled; nothing was written\n";
            return kExitInterrupted;
        }
        if (report.Count(Severity::Error)) {
            PrintCheckReport(report, std::cerr);
            throw Error("The check found errors in \"" + AbsolutePath(o.Project) + "\"; nothing was built");
        }
    }
    if (o.Format != kFormatBook) {
        for (const auto& [given, name] : {std::pair {!o.Stub.empty(), "--stub"}, {o.Key != kDefaultContentKey, "--key"}})
            if (given)
                std::cerr << "folivo-cli: warning: " << name << " is for the book program; --format " << o.Format
                          << " does not use it\n";
        return PublishWeb(project, {o.Project, o.Output, o.Language, o.Force, o.Threads});
    }
    ProjectRecords records = project.Collect();
    if (records.Source.SourceDir().empty())
        throw Error("The project \"" + AbsolutePath(o.Project) + "\" has no source folder");
    if (!o.Output.empty()) {
        const std::string output = AbsolutePath(o.Output);
        CheckStorablePath(output, "The book");
        records.Source.SetOutputFile(output);
    }

    CompileInputs inputs = GatherCompileInputs(std::move(records), project.Files);
    inputs.ContentKey = o.Key;
    inputs.ProjectPath = AbsolutePath(o.Project);
    inputs.Threads = o.Threads;
    if (!o.Stub.empty())
        inputs.StubPath = AbsolutePath(o.Stub);
    inputs.LanguagePath = o.Language.empty() ? Translator().CurrentLanguagePath() : AbsolutePath(o.Language);
    if (const auto check = FindCompileProblem(inputs)) {
        switch (check->Problem) {
        case CompileProblem::StubMissing:
            throw IoError(check->Message + " (give one with --stub)");
        case CompileProblem::LanguageMissing:
            throw IoError(check->Message + " (give one with --language)");
        default:
            throw IoError(check->Message);
        }
    }

    const auto start = std::chrono::steady_clock::now();
    // Each stage counts 10, each file 1, as in the desktop program's bar.
    ProgressBar bar(40 + inputs.IncludeList.size());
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
    case CompileResult::NoSourceFolder:
        throw Error("The project has no source folder");
    case CompileResult::Failed:
        break;
    }
    throw Error(outcome.Message);
}

} // namespace

void AddBuildCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<BuildOptions>();
    CLI::App* sub = app.add_subcommand("build", "Compile a project into its e-book program");
    sub->add_option("PROJECT", o->Project, "Project file (.ebp, either version)")->required();
    sub->add_option("-o,--output", o->Output, "Book to write instead of the project's own (with --format web: the folder)")->type_name("PATH");
    sub->add_option("--stub", o->Stub, "Reader program to build on (default: interface.dll in the program folder)")
        ->type_name("FILE");
    sub->add_option("--language", o->Language,
                    "Language file to put into the book, or of the web help's texts (default: the current one in the program folder)")
        ->type_name("FILE");
    sub->add_option("--key", o->Key, "Content key shared with the reader program (default: the standard key)")
        ->type_name("TEXT");
    sub->add_option("--threads", o->Threads, "Threads that compress files (default: one per processor)")
        ->type_name("N");
    sub->add_flag("--check", o->Check, "Run the book check first and stop when it finds errors");
    sub->add_option("--format", o->Format,
                    "What to make: book (the e-book program, default) or web (a web help site in the folder -o)")
        ->check(CLI::IsMember({kFormatBook, kFormatWeb}))
        ->type_name("FORMAT");
    sub->add_flag("--force", o->Force, "With --format web: replace the folder -o even when it is not empty");
    sub->callback([o, &action] { action = [o] { return RunBuild(*o); }; });
}

} // namespace folivo::cli
