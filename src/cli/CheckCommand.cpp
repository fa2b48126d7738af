// folivo-cli check: the book check on a project or a compiled book, as text
// grouped by kind or as JSON (the shape is documented in README.md).

#include "CliSupport.h"
#include "Commands.h"

#include "check/BookCheck.h"
#include "check/CheckInputs.h"
#include "check/ScanCache.h"
#include "codec/ContentCodec.h"
#include "io/Error.h"
#include "io/Json.h"
#include "project/BookFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectText.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

// Key matters only for a compiled book and NoCache only for a project; CheckFile ignores each in
// the other case.
struct CheckCommandOptions {
    std::string File;
    bool Json = false;
    bool External = false;
    std::string Key = std::string(kDefaultContentKey);
    unsigned Threads = 0;
    bool NoCache = false;
};

// Only exactly one takes the singular, so zero reads "0 errors".
std::string Plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Writes one document from the inside out: places into findings, then findings and counts into the
// whole.
void WriteJson(const CheckReport& report, const std::string& file, bool book, std::ostream& out)
{
    // All four severities get a key, even when none were found, so a script can read each without
    // testing for it.
    Json counts = Json::object();
    for (Severity s : {Severity::Error, Severity::Warning, Severity::Notice, Severity::Info})
        counts[SeverityName(s)] = report.Count(s);
    Json findings = Json::array();
    for (const Finding& f : report.Findings) {
        Json places = Json::array();
        for (const FindingPlace& p : f.Places)
            places.push_back({{"page", p.Page}, {"path", JsonText(p.PageName)}, {"line", p.Line}, {"count", p.Count}});
        // A finding without a contents entry gets a null tocEntry rather than losing the key,
        // which keeps every finding the same shape.
        findings.push_back({{"kind", FindingKindName(f.Kind)},
                            {"severity", SeverityName(f.Level)},
                            {"page", f.Page},
                            {"path", JsonText(f.PageName)},
                            {"line", f.Line},
                            {"reference", JsonText(f.Reference)},
                            {"message", JsonText(f.Message)},
                            {"tocEntry", f.TocEntry ? Json(int64_t(*f.TocEntry)) : Json()},
                            {"count", f.Count},
                            {"pageCount", f.Pages},
                            {"places", places}});
    }
    const Json document = {{"format", 1},           {"file", JsonText(file)}, {"kind", book ? "book" : "project"},
                           {"pages", report.Pages}, {"files", report.Files},  {"references", report.References},
                           {"counts", counts},      {"findings", findings}};
    // A blank line after the document, as check --json has always ended.
    out << JsonDocumentText(document) << '\n';
}

// Finds out what the file is by opening it as a container, then checks it as a book or as a
// project. The answer also goes back through `book`, which RunCheck needs for the JSON "kind".
CheckReport CheckFile(const CheckCommandOptions& o, bool& book)
{
    const std::string path = AbsolutePath(o.File);
    book = false;
    try {
        book = BookFile(path).FileKind() == BookFile::Kind::Book;
    } catch (const std::exception&) {
        // Not a container: the project's own reader (JSON text) says what is wrong.
    }
    // Shared by both branches. CachePath is set only further down for a project, so a book is
    // checked without kept scans.
    CheckOptions options;
    options.External = o.External;
    options.Threads = o.Threads;
    options.Stop = Interrupted;
    if (book) {
        const auto inputs = GatherBookCheckInputs(path, o.Key);
        // Only errors raised by CheckBook get the --key hint; those from gathering the inputs pass
        // through unchanged.
        try {
            return CheckBook(*inputs, options);
        } catch (const Error& e) {
            throw Error(std::string(e.what()) + " (give the book's with --key)");
        }
    }
    ProjectFile project(BookText());
    OpenProjectOrText(project, path);
    const auto inputs = GatherCheckInputs(project);
    if (!o.NoCache)
        options.CachePath = ScanCache::PathFor(inputs->SourceFolder);
    return CheckBook(*inputs, options);
}

// Keeps three failures apart by exit status: 1 for a book with errors, 3 when nothing could be
// checked, 130 after Ctrl+C.
int RunCheck(const CheckCommandOptions& o)
{
    bool book = false;
    CheckReport report;
    try {
        report = CheckFile(o, book);
    } catch (const std::exception& e) {
        // No project or book to check (unreadable, damaged, another kind of
        // file, a wrong key): not the same answer as a book with errors.
        std::cerr << "folivo-cli: " << e.what() << '\n';
        // An exception after Ctrl+C counts as the interruption, not as a file that cannot be
        // checked.
        return Interrupted() ? kExitInterrupted : kExitCannotCheck;
    }
    // The flag is tested as well as the report, so a Ctrl+C that came too late to stop the check
    // still suppresses the output.
    if (report.Stopped || Interrupted()) {
        std::cerr << "folivo-cli: check cancelled\n";
        return kExitInterrupted;
    }
    if (o.Json)
        WriteJson(report, AbsolutePath(o.File), book, std::cout);
    else
        PrintCheckReport(report, std::cout);
    // Warnings, notices and external links leave the status at success.
    return report.Count(Severity::Error) ? kExitFailure : kExitOk;
}

} // namespace

// Expects findings of one kind to stand next to each other: a heading is printed whenever the kind
// changes, so scattered kinds would repeat their heading.
void PrintCheckReport(const CheckReport& report, std::ostream& out)
{
    const Finding* previous = nullptr;
    for (const Finding& f : report.Findings) {
        if (!previous || previous->Kind != f.Kind) {
            // Counts over the whole list, since the heading comes before its findings. Kinds A, A,
            // B give the headings A with 2 and B with 1. The severity shown is that of the group's
            // first finding.
            const size_t n = size_t(std::count_if(report.Findings.begin(), report.Findings.end(),
                                                  [&](const Finding& g) { return g.Kind == f.Kind; }));
            out << FindingKindName(f.Kind) << " (" << SeverityName(f.Level) << ", " << n << "):\n";
        }
        previous = &f;
        out << "  ";
        if (!f.PageName.empty())
            out << f.PageName << (f.Line ? ":" + std::to_string(f.Line) : std::string()) << ": ";
        out << f.Message << '\n';
    }
    out << Plural(report.Count(Severity::Error), "error", "errors") << ", "
        << Plural(report.Count(Severity::Warning), "warning", "warnings") << ", "
        << Plural(report.Count(Severity::Notice), "notice", "notices");
    // Info findings are worded as external links, and left out when there are none.
    if (const size_t external = report.Count(Severity::Info))
        out << ", " << Plural(external, "external link", "external links");
    out << " (" << Plural(report.Pages, "page", "pages") << ", " << Plural(report.Files, "file", "files") << ", "
        << Plural(report.References, "reference", "references") << " checked)\n";
}

void AddCheckCommand(CLI::App& app, CommandAction& action)
{
    auto o = std::make_shared<CheckCommandOptions>();
    CLI::App* sub =
        app.add_subcommand("check", "Report broken links, pictures and contents entries of a project or book "
                                    "(exit 1 on errors, 3 when it cannot check)");
    sub->add_option("FILE", o->File, "Project file, its JSON form, or a compiled book")->required();
    sub->add_flag("--json", o->Json, "Print JSON for scripts (shape documented in README.md)");
    sub->add_flag("--external", o->External, "List links with a scheme (http:, mailto: ...) too");
    sub->add_option("--key", o->Key, "Content key of a compiled book")->type_name("TEXT");
    sub->add_flag("--no-cache", o->NoCache, "Parse every page, ignoring the scans kept from earlier checks");
    sub->add_option("--threads", o->Threads, "Pages parsed at once (0: one per core)")->type_name("N");
    // The inner lambda copies the shared pointer, which keeps the options alive until the action
    // runs.
    sub->callback([o, &action] { action = [o] { return RunCheck(*o); }; });
}

} // namespace folivo::cli
