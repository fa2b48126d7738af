#include "project/ProjectDocument.h"

#include "container/ResFileAccess.h"
#include "io/AtomicFile.h"
#include "io/Guid.h"
#include "project/AboutDefaults.h"
#include "project/AppInfo.h"

namespace folivo {

ProjectRecords NewProjectRecords()
{
    ProjectRecords p;
    // The compression list starts at its first item, "Default(Recommended)".
    p.Source.SetCompressLevel(2);
    p.Viewer.SetWidth(800);
    p.Viewer.SetHeight(600);
    p.Viewer.SetDefaultSize(true);
    p.Viewer.SetDefaultPos(true);
    p.Viewer.SetDefaultTitle(true);
    p.Viewer.SetDefaultIcon(true);
    p.Viewer.SetNoSplash(true);
    // A new book calls nowhere unless its author allows it.
    p.Viewer.SetNoNetwork(true);

    ApplyAboutDefaults(p.About, KeptAboutDefaults());
    p.About.SetBookId(NewGuidString());
    p.About.SetBuildTime(DateTimeNow());
    return p;
}

void WriteProjectData(Stream& target, const ProjectRecords& project)
{
    // A fresh index on purpose: a reader program in front of the container
    // may end with bytes that look like an index of its own.
    TResFileAccess access(target);
    access.AddEntry(project.Source.View(), entry::SourceInfo);
    if (!project.SourceTree.empty())
        access.AddEntry(ByteView(project.SourceTree), entry::SourceTree);
    if (!project.TocTree.empty())
        access.AddEntry(ByteView(project.TocTree), entry::TOCTree);
    access.AddEntry(project.About.View(), entry::AboutInfo);
    access.AddEntry(project.Menu.View(), entry::MenuOption);
    access.AddEntry(project.Viewer.View(), entry::ViewerOption);
    access.AddEntry(project.GlobalInfo.View(), entry::Global);
    // After every record, and only when there are rules: a project without
    // rules is the same file as ever, and a reader that looks its entries up
    // by name never meets one it does not know.
    if (!project.FileRules.empty())
        access.AddEntry(ByteView(reinterpret_cast<const uint8_t*>(project.FileRules.data()), project.FileRules.size()),
                        entry::FileRules);
    access.FlushIndex();
}

Bytes ProjectFileBytes(const ProjectRecords& project)
{
    MemoryStream out;
    WriteProjectData(out, project);
    return out.TakeData();
}

void SaveProjectFile(const std::string& path, const ProjectRecords& project)
{
    ReplaceFileContents(path, ProjectFileBytes(project));
}

} // namespace folivo
