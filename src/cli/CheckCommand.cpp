// folivo-cli check: the book check on a project or a compiled book, as text
// grouped by kind or as JSON (the shape is documented in README.md).

#include "CliSupport.h"
#include "Commands.h"
#include "Json.h"

#include "check/BookCheck.h"
#include "check/CheckInputs.h"
#include "check/ScanCache.h"
#include "codec/ContentCodec.h"
#include "io/Error.h"
#include "project/BookFile.h"
#include "project/ProjectFile.h"
#include "project/ProjectText.h"

#include <algorithm>
#include <iostream>
#include <memory>

namespace folivo::cli {

namespace {

struct CheckCommandOptions {
    std::string File;
    bool Json = false;
    bool External = false;
    std::string Key = std::string(kDefaultContentKey);
    unsigned Threads = 0;
    bool NoCache = false;
};

std::string Plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void WriteJson(const CheckReport& report, const std::string& file, bool book, std::ostream& out)
{
    JsonWriter json(out);
    json.BeginObject();
    json.Field("format", 1);
    json.Field("file", file);
    json.Field("kind", book ? "book" : "project");
    json.Field("pages", report.Pages);
    json.Field("files", report.Files);
    json.Field("references", report.References);
    json.Key("counts");
    json.BeginObject();
    for (Severity s : {Severity::Error, Severity::Warning, Severity::Notice, Severity::Info})
        json.Field(SeverityName(s), report.Count(s));
    json.EndObject();
    json.Key("findings");
    json.BeginArray();
    for (const Finding& f : report.Findings) {
        json.BeginObject();
        json.Field("kind", FindingKindName(f.Kind));
        json.Field("severity", SeverityName(f.Level));
        json.Field("page", f.Page);
        json.Field("path", f.PageName);
        json.Field("line", f.Line);
        json.Field("reference", f.Reference);
        json.Field("message", f.Message);
        json.Key("tocEntry");
        if (f.TocEntry)
            json.Number(int64_t(*f.TocEntry));
        else
            json.Null();
        json.Field("count", f.Count);
        json.Field("pageCount", f.Pages);
        json.Key("places");
        json.BeginArray();
        for (const FindingPlace& p : f.Places) {
            json.BeginObject();
            json.Field("page", p.Page);
            json.Field("path", p.PageName);
            json.Field("line", p.Line);
            json.Field("count", p.Count);
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    out << '\n';
}

CheckReport CheckFile(const CheckCommandOptions& o, bool& book)
{
    const std::string path = AbsolutePath(o.File);
    book = false;
    try {
        book = BookFile(path).FileKind() == BookFile::Kind::Book;
    } catch (const std::exception&) {
        // Not a container: the project's own reader (JSON text) says what is wrong.
    }
    CheckOptions options;
    options.External = o.External;
    options.Threads = o.Threads;
    options.Stop = Interrupted;
    if (book) {
        const auto inputs = GatherBookCheckInputs(path, o.Key);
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
        return Interrupted() ? kExitInterrupted : kExitCannotCheck;
    }
    if (report.Stopped || Interrupted()) {
        std::cerr << "folivo-cli: check cancelled\n";
        return kExitInterrupted;
    }
    if (o.Json)
        WriteJson(report, AbsolutePath(o.File), book, std::cout);
    else
        PrintCheckReport(report, std::cout);
    return report.Count(Severity::Error) ? kExitFailure : kExitOk;
}

} // namespace

void PrintCheckReport(const CheckReport& report, std::ostream& out)
{
    const Finding* previous = nullptr;
    for (const Finding& f : report.Findings) {
        if (!previous || previous->Kind != f.Kind) {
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
    sub->callback([o, &action] { action = [o] { return RunCheck(*o); }; });
}

} // namespace folivo::cli
