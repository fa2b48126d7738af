#include "project/ProjectFile.h"

#include "io/Error.h"
#include "io/Paths.h"
#include "project/AppInfo.h"
#include "project/EBookSet.h"
#include "project/VerConverter.h"

#include <algorithm>
#include <memory>

namespace folivo {

namespace {

// The shortest file the version test can read.
constexpr uint64_t kMinProjectSize = 20;

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The records of a project file or book; the desktop program does not look
// at "Global", so only the four records it shows are required.
void CheckRecords(const TeBookSet2& set, const std::string& path)
{
    if (!set.ContainerFound)
        throw FormatError(Quoted(path) + " is not a Folivo project");
    if (set.Language.Size() != 0)
        throw FormatError(Quoted(path) + " is a compiled e-book, not a project");
    for (const auto* list : {&set.MissingRecords, &set.MisSizedRecords}) {
        for (const std::string& name : *list) {
            if (name == entry::Global)
                continue;
            throw FormatError(Quoted(path) + " is a damaged project: its record \"" + name + "\" is " +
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
    Converted = set != nullptr;
    if (!set) {
        set = std::make_unique<TeBookSet2>();
        set->LoadFromStream(file);
        CheckRecords(*set, path);
    }

    Records = ProjectRecords {};
    Records.Source = set->Source;
    Records.About = set->About;
    Records.Viewer = set->Viewer;
    Records.Menu = set->Menu;
    Files.Clear();
    Toc.Clear(bookText_);
    try {
        Toc.Load(ByteView(set->TocTree.Data()));
        Files.Load(ByteView(set->SourceTree.Data()));
    } catch (const FormatError& e) {
        throw FormatError(Quoted(path) + " is a damaged project: " + e.what());
    }
    // An old project has no file tree: it is scanned from its folder (when it names one).
    if (Converted && !Records.Source.SourceDir().empty())
        Refresh();
}

void ProjectFile::ChooseSourceFolder(const std::string& folder)
{
    const std::string withSlash = AddSlashIfDir(folder);
    Records.Source.SetSourceDir(withSlash);
    Records.Source.SetOutputFile(Files.SetSourceFolder(withSlash, bookText_));
    Files.EnsureStartPage();
}

void ProjectFile::Refresh()
{
    // The folder as stored may lack its separator (an old project's folder);
    // the scan needs it to make whole paths.
    ChooseSourceFolder(Records.Source.SourceDir());
}

void ProjectFile::AutoToc() { Toc.AutoToc(Files, Records.Source.SourceDir(), bookText_); }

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
    return out;
}

void ProjectFile::Save(const std::string& path) const { SaveProjectFile(path, Collect()); }

} // namespace folivo
