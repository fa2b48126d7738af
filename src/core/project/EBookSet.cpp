#include "project/EBookSet.h"

#include "container/ResFileAccess.h"
#include "io/Paths.h"
#include "project/AppInfo.h"

namespace folivo {

namespace {

// Copies a record entry into its record; an absent entry leaves the record
// all zero, so nothing of an earlier load survives. Notes what was wrong.
template <class R>
void LoadRecord(TResFileAccess& access, std::string_view name, R& record, TeBookSet2& set)
{
    const std::optional<Bytes> data = access.GetEntryBytes(name);
    if (!access.Index().Find(name))
        set.MissingRecords.emplace_back(name);
    else if (!data || data->size() != R::kSize)
        set.MisSizedRecords.emplace_back(name);
    record = data ? RecordFromBytes<R>(*data) : R {};
}

void LoadStream(TResFileAccess& access, std::string_view name, MemoryStream& stream)
{
    std::optional<Bytes> data = access.GetEntryBytes(name);
    stream.Clear();
    if (data)
        stream.Data() = std::move(*data);
}

} // namespace

void TeBookSet2::LoadFromStream(Stream& stream)
{
    // Filled aside and taken over whole, so a read that fails part-way leaves this object as it was.
    TResFileAccess access(stream);
    const bool found = access.ReadIndex() != 0;
    LoadFromAccess(access, found);
}

void TeBookSet2::LoadFromAccess(TResFileAccess& access, bool containerFound)
{
    TeBookSet2 loaded;
    loaded.ContainerFound = containerFound;

    LoadRecord(access, entry::SourceInfo, loaded.Source, loaded);
    LoadRecord(access, entry::AboutInfo, loaded.About, loaded);
    LoadRecord(access, entry::MenuOption, loaded.Menu, loaded);
    LoadRecord(access, entry::ViewerOption, loaded.Viewer, loaded);
    LoadRecord(access, entry::Global, loaded.GlobalInfo, loaded);

    LoadStream(access, entry::TOCTree, loaded.TocTree);
    LoadStream(access, entry::SourceTree, loaded.SourceTree);
    LoadStream(access, entry::Language, loaded.Language);
    LoadStream(access, entry::FileRules, loaded.FileRules);
    *this = std::move(loaded);
}

void TeBookSet2::LoadFromFile(const std::string& path)
{
    if (!FileExists(path))
        return;
    FileStream file(path, FileStream::Mode::Read);
    LoadFromStream(file);
}

} // namespace folivo
