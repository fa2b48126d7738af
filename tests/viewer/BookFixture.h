#pragma once

// Builds small books for the reader's tests through the core API, the way
// the compile step does: a program image, the project's entries, the book
// files (compressed and enciphered), "Splash" and "Language".

#include "TempDir.h"
#include "book/MakeBook.h"
#include "codec/ContentCodec.h"
#include "container/ResFileAccess.h"
#include "io/Stream.h"
#include "project/AppInfo.h"
#include "project/ProjectDocument.h"
#include "project/TreeStream.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace folivo::test {

struct BookSpec {
    // Relative paths with '/', in include order, and their bytes.
    std::vector<std::pair<std::string, std::string>> files;
    std::set<std::string> searchable; // relative paths, as in `files`
    ProjectRecords project = NewProjectRecords();
    // (title, book path, level below the root) in display order; empty: no TOCTree.
    std::vector<std::tuple<std::string, std::string, int>> toc;
    std::string splash; // plain bytes of the splash bitmap; empty: none
    std::optional<std::string> language; // the language file; none: no "Language" entry
    std::string stub = std::string(4096, 'S');
    std::string key = std::string(kDefaultContentKey);
};

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

inline Bytes TocBytes(const std::vector<std::tuple<std::string, std::string, int>>& entries)
{
    // Two columns, title and path, under one root, as the editor keeps them.
    Tree toc(2);
    TreeNode* root = toc.Append(nullptr, {TreeValue("eBook")});
    std::vector<TreeNode*> lastAtLevel {root};
    for (const auto& [title, path, level] : entries) {
        TreeNode* parent = lastAtLevel[size_t(level) - 1];
        TreeNode* node = toc.Append(parent, {TreeValue(title), TreeValue(path)});
        lastAtLevel.resize(size_t(level));
        lastAtLevel.push_back(node);
    }
    return SerializeTree(toc);
}

// Writes the source files below dir/src and the book as dir/name; answers the book's path.
inline std::string WriteBook(const TempDir& dir, BookSpec recipe, const std::string& name = "book")
{
    const std::string source = dir.Folder() + "src/";
    std::vector<std::string> include, search;
    for (const auto& [path, content] : recipe.files) {
        include.push_back(dir.Write("src/" + path, content));
        if (recipe.searchable.count(path))
            search.push_back(include.back());
    }
    if (!recipe.toc.empty())
        recipe.project.TocTree = TocBytes(recipe.toc);

    MemoryStream image(ToBytes(recipe.stub));
    WriteProjectData(image, recipe.project);
    TMakeBook maker;
    maker.ContentKey = recipe.key;
    maker.WriteFiles(image, source, include, search, [](std::string_view, int) { return true; });
    TResFileAccess access(image);
    if (!recipe.splash.empty()) {
        MemoryStream splash(EncodeEntry(ToBytes(recipe.splash), 2, recipe.key));
        access.AppendStream(splash, entry::Splash);
    }
    if (recipe.language) {
        MemoryStream language(ToBytes(*recipe.language));
        access.AppendStream(language, entry::Language);
    }
    const std::string path = dir / name;
    FileStream out(path, FileStream::Mode::Create);
    out.Write(image.Data());
    return path;
}

// The offset of an entry's data in a book file.
inline uint32_t EntryOffset(const std::string& bookPath, std::string_view name)
{
    FileStream file(bookPath, FileStream::Mode::Read);
    TResFileAccess access(file);
    access.ReadIndex();
    return access.Index().FindEntry(name).DataOffset;
}

// Overwrites bytes of a file in place.
inline void PatchFile(const std::string& path, uint64_t offset, const Bytes& bytes)
{
    FileStream file(path, FileStream::Mode::ReadWrite);
    file.SetPosition(offset);
    file.Write(bytes);
}

} // namespace folivo::test
