#include "project/ProjectFile.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "container/ResFileAccess.h"
#include "project/AppInfo.h"
#include "project/BookFile.h"
#include "project/BookPaths.h"
#include "project/EBookSet.h"
#include "project/VerConverter.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace folivo {

namespace {

// The shortest file the version test can read.
constexpr uint64_t kMinProjectSize = 20;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// What a project file or a compiled book (which carries the records of the
// project it was built from) must hold to be opened: a container, of a
// format this program knows, with the four records the pages show ("Global"
// only says which program wrote the file). A file that holds something of
// ours but not all of it is called damaged, not foreign.
void CheckRecords(const TeBookSet2& set, FileStream& file, bool fromBook, const std::string& path)
{
    if (!set.ContainerFound) {
        if (StartsAsProject(ByteView(file.ReadAt(0, size_t(std::min<uint64_t>(file.Size(), kProjectHeadSize))))))
            throw FormatError(Quoted(path) + " is a Folivo project but is damaged or incomplete: "
                                             "the index of its entries at its end is missing");
        throw FormatError(Quoted(path) + " is not a Folivo project");
    }
    // Read before the other records: a newer format may have changed them.
    if (set.GlobalInfo.IsNewerThanCurrent())
        throw FormatError(Quoted(path) + " was written by a newer Folivo (format " + set.GlobalInfo.Version() +
                          "); this program reads up to " + std::string(AppInfo.AppVersion));
    const std::string damaged =
        Quoted(path) + " is a Folivo " + (fromBook ? "book" : "project") + " but is damaged or incomplete: ";
    for (const auto* list : {&set.MissingRecords, &set.MisSizedRecords}) {
        for (const std::string& name : *list) {
            if (name == entry::Global)
                continue;
            throw FormatError(damaged + "its record \"" + name + "\" is " +
                              (list == &set.MissingRecords ? "missing" : "of the wrong size"));
        }
    }
}

int32_t ClampToPage(int32_t value) { return std::clamp<int32_t>(value, 0, 1024); }

} // namespace

SourceInfo SourceInfoAsShown(const SourceInfo& record, const std::string& startPage)
{
    SourceInfo shown;
    shown.SetSourceDir(record.SourceDir());
    shown.SetStartPage(startPage);
    shown.SetOutputFile(record.OutputFile());
    // A code the list does not offer leaves the list at its first item, "Default".
    shown.SetCompressLevel(record.CompressLevel() <= 3 ? record.CompressLevel() : 2);
    shown.SetEnableToc(record.EnableToc());
    // Unticking "Enable Table Of Content" unticks "Show TOC at Startup".
    shown.SetShowToc(record.ShowToc() && record.EnableToc());
    return shown;
}

ViewerOption ViewerOptionAsShown(const ViewerOption& record)
{
    ViewerOption shown;
    shown.SetTitle(record.Title());
    shown.SetIconFile(record.IconFile());
    shown.SetSplashFile(record.SplashFile());
    shown.SetLeft(ClampToPage(record.Left()));
    shown.SetTop(ClampToPage(record.Top()));
    shown.SetHeight(ClampToPage(record.Height()));
    shown.SetWidth(ClampToPage(record.Width()));
    // One radio button per group: "Default" wins over the other flag.
    shown.SetDefaultSize(record.DefaultSize());
    shown.SetFullScreen(record.FullScreen() && !record.DefaultSize());
    shown.SetDefaultPos(record.DefaultPos());
    shown.SetScreenCenter(record.ScreenCenter() && !record.DefaultPos());
    shown.SetDefaultTitle(record.DefaultTitle());
    shown.SetDefaultIcon(record.DefaultIcon());
    shown.SetNoSplash(record.NoSplash());
    shown.SetNoNetwork(record.NoNetwork());
    return shown;
}

MenuOption MenuOptionAsShown(const MenuOption& record)
{
    MenuOption shown;
    shown.SetMenuMark(1);
    shown.SetAllowPrint(record.AllowPrint());
    shown.SetAllowCopy(record.AllowCopy());
    shown.SetAllowViewSource(record.AllowViewSource());
    return shown;
}

AboutInfo AboutInfoAsShown(const AboutInfo& record)
{
    AboutInfo shown;
    shown.SetAuthor(record.Author());
    shown.SetMisc(record.Misc());
    shown.SetHomePage(record.HomePage());
    shown.SetEMail(record.EMail());
    shown.SetCopyRight(record.CopyRight());
    shown.SetBookId(record.BookId());
    shown.SetBuildTime(record.BuildTime());
    return shown;
}

ProjectFile::ProjectFile(std::string bookText) : Records(NewProjectRecords()), bookText_(std::move(bookText))
{
    Toc.Clear(bookText_);
}

void ProjectFile::Open(const std::string& path)
{
    FileStream file(path, FileStream::Mode::Read);
    if (file.Size() < kMinProjectSize)
        throw FormatError(Quoted(path) + " is not a Folivo project (too short)");

    std::unique_ptr<TeBookSet2> set;
    try {
        set = TemVerConverter::Convert(file);
    } catch (const FormatError& e) {
        throw FormatError(Quoted(path) + " is a damaged version 1.0 project: " + e.what());
    }
    const bool converted = set != nullptr;
    bool fromBook = false;
    if (!set) {
        set = std::make_unique<TeBookSet2>();
        TResFileAccess access(file);
        const uint32_t indexLength = access.ReadIndex();
        set->LoadFromAccess(access, indexLength != 0);
        fromBook = indexLength != 0 && IsBookContainer(access.Index(), file.Size() - 4 - indexLength);
        CheckRecords(*set, file, fromBook, path);
    }

    // Read aside: the project and the views on its trees see nothing of a
    // file that turns out to be damaged.
    ProjectRecords records;
    records.Source = set->Source;
    records.About = set->About;
    records.Viewer = set->Viewer;
    records.Menu = set->Menu;
    SourceTree files;
    TocTree toc;
    std::vector<FileRule> rules;
    toc.Clear(bookText_);
    try {
        toc.Load(ByteView(set->TocTree.Data()));
        files.Load(ByteView(set->SourceTree.Data()));
        const Bytes& ruleBytes = set->FileRules.Data();
        rules = ParseFileRules(std::string_view(reinterpret_cast<const char*>(ruleBytes.data()), ruleBytes.size()));
        // A book records its paths relative to its project's folder.
        if (fromBook)
            ResolveBookPaths(records.Source, records.Viewer, files,
                             std::filesystem::absolute(path).lexically_normal().string());
    } catch (const FormatError& e) {
        throw FormatError(Quoted(path) + " is a Folivo " + (fromBook ? "book" : "project") +
                          " but is damaged or incomplete: " + e.what());
    }
    // An old project has no file tree: it is scanned from its folder (when
    // it names one). The folder as stored may lack its separator.
    // The old project's start page (while its file is still there) and book
    // survive the rescan, which would otherwise put the defaults in their place.
    std::optional<SourceScan> scan;
    if (converted && !records.Source.SourceDir().empty()) {
        scan.emplace(Scan(records.Source.SourceDir(), bookText_));
        const std::string startPage = records.Source.StartPage();
        if (!startPage.empty())
            scan->Files.ChooseStartPage(startPage, scan->Folder);
        if (!records.Source.OutputFile().empty())
            scan->OutputFile = records.Source.OutputFile();
    }

    Records = records;
    Rules = std::move(rules);
    Converted = converted;
    FromBook = fromBook;
    Toc.Nodes().ReplaceWith(std::move(toc.Nodes()));
    Files.Nodes().ReplaceWith(std::move(files.Nodes()));
    if (scan)
        TakeScan(std::move(*scan));
    NotifyChanged();
}

void ProjectFile::Reset()
{
    Records = NewProjectRecords();
    Rules.clear();
    Converted = false;
    FromBook = false;
    Files.Clear();
    Toc.Clear(bookText_);
    NotifyChanged();
}

SourceScan ProjectFile::Scan(const std::string& folder, const std::string& bookText)
{
    SourceScan scan;
    scan.Folder = AddSlashIfDir(folder);
    scan.OutputFile = scan.Files.SetSourceFolder(scan.Folder, bookText);
    scan.Files.EnsureStartPage();
    scan.Collisions = scan.Files.BookPathCollisions(scan.Folder);
    return scan;
}

void ProjectFile::TakeScan(SourceScan&& scan)
{
    Records.Source.SetSourceDir(scan.Folder);
    Records.Source.SetOutputFile(scan.OutputFile);
    Files.Nodes().ReplaceWith(std::move(scan.Files.Nodes()));
}

void ProjectFile::AdoptScan(SourceScan&& scan)
{
    TakeScan(std::move(scan));
    NotifyChanged();
}

void ProjectFile::ChooseSourceFolder(const std::string& folder) { AdoptScan(Scan(folder, bookText_)); }

void ProjectFile::Refresh() { ChooseSourceFolder(Records.Source.SourceDir()); }

void ProjectFile::AutoToc()
{
    // Through the tree itself: should the build fail part-way, the entries
    // made so far stay, and the views must hear of them too.
    try {
        Toc.AutoToc(Files, Records.Source.SourceDir(), bookText_);
    } catch (...) {
        NotifyChanged();
        throw;
    }
    NotifyChanged();
}

SourceTree ProjectFile::SnapshotFiles() const
{
    SourceTree copy;
    copy.Load(ByteView(Files.Serialize()));
    return copy;
}

TocTree ProjectFile::BuildAutoToc(const SourceTree& files, const std::string& sourceFolder, const std::string& bookText)
{
    TocTree toc;
    toc.AutoToc(files, sourceFolder, bookText);
    return toc;
}

void ProjectFile::AdoptToc(TocTree&& toc)
{
    Toc.Nodes().ReplaceWith(std::move(toc.Nodes()));
    NotifyChanged();
}

void ProjectFile::AddObserver(ProjectObserver* observer)
{
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void ProjectFile::RemoveObserver(ProjectObserver* observer) { std::erase(observers_, observer); }

void ProjectFile::NotifyChanged()
{
    // A copy, so that an observer may detach itself while being told.
    const auto observers = observers_;
    for (ProjectObserver* o : observers)
        o->ProjectChanged();
}

ProjectRecords ProjectFile::Collect() const
{
    ProjectRecords out;
    out.Source = SourceInfoAsShown(Records.Source, Files.GetStartPage(Records.Source.SourceDir()));
    out.About = AboutInfoAsShown(Records.About);
    out.Menu = MenuOptionAsShown(Records.Menu);
    out.Viewer = ViewerOptionAsShown(Records.Viewer);
    out.GlobalInfo = Global::Current();
    out.SourceTree = Files.Serialize();
    out.TocTree = Toc.Serialize();
    out.FileRules = FileRulesText(Rules);
    return out;
}

void ProjectFile::Save(const std::string& path) const { SaveProjectFile(path, Collect()); }

} // namespace folivo
