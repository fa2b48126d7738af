#pragma once

// The pieces the JSON form's writer and its readers (of format 1 and of the
// present format) share; not for use outside the project room.

#include "io/Error.h"
#include "io/Json.h"
#include "io/Stream.h"
#include "project/ProjectDocument.h"
#include "project/SourceTree.h"
#include "project/TocTree.h"
#include "project/Tree.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace folivo::text {

// A text as written: itself when it is UTF-8, otherwise {"hex": "..."} (old
// projects keep ANSI code-page bytes), so that it comes back byte for byte.
Json TextValue(const std::string& text);

// A path of the JSON form on disk: "./" and "../" count from `folder` (the
// JSON file's, with its separator); any other text is the path itself.
std::string PathFromText(const std::string& text, const std::string& folder);

// Paths as the JSON form writes them: relative to the JSON file's folder
// when they lie below it ("./book/") or elsewhere in the git checkout that
// holds it ("../docs/"), so that a checkout moves as a whole; otherwise as
// they are.
class PathWriter {
public:
    explicit PathWriter(const std::string& folder);
    Json Path(const std::string& path) const;

private:
    std::string folder_; // with its separator
    std::string checkout_; // with its separator; empty outside a checkout
};

// One node of a tree to be stored: parent 0 for a top-level node, otherwise
// 1 + the parent's index in the list; its row among the parent's children.
struct FlatTreeNode {
    uint32_t Parent = 0;
    uint32_t Row = 0;
    std::vector<TreeValue> Values;
};
// The nodes, in creation order, as the tree stream stores them (empty bytes
// for none), for the tree reader to check that they hold together.
Bytes FlatTreeBytes(const std::vector<FlatTreeNode>& nodes, size_t columnCount);

class TextReader {
public:
    TextReader(const std::string& folder, const std::string& name)
        : folder_(folder.ends_with('/') ? folder : folder + "/"), name_(name)
    {
    }

    [[noreturn]] void Fail(const std::string& field, const std::string& what) const
    {
        throw FormatError("\"" + name_ + "\": " + (field.empty() ? "" : "field " + field + " ") + what);
    }

    // The object's fields must be exactly these.
    // `optional` fields may be left out; the caller gives their default.
    const Json& Object(const Json& parent, const std::string& key, const std::string& path,
                       std::initializer_list<const char*> fields,
                       std::initializer_list<const char*> optional = {}) const
    {
        const Json& o = Field(parent, key, path);
        CheckFields(o, Join(path, key), fields, optional);
        return o;
    }

    void CheckFields(const Json& o, const std::string& path, std::initializer_list<const char*> fields,
                     std::initializer_list<const char*> optional = {}) const
    {
        if (!o.is_object())
            Fail(path, "must be an object");
        auto listed = [](std::initializer_list<const char*> list, const std::string& key) {
            return std::find_if(list.begin(), list.end(), [&](const char* f) { return key == f; }) != list.end();
        };
        for (auto it = o.begin(); it != o.end(); ++it) {
            const std::string& key = it.key();
            if (!listed(fields, key) && !listed(optional, key))
                Fail(Join(path, key), "is not a field of this form");
        }
        for (const char* f : fields)
            if (!o.contains(f))
                Fail(Join(path, f), "is missing");
    }

    const Json& Field(const Json& o, const std::string& key, const std::string& path) const
    {
        if (!o.contains(key))
            Fail(Join(path, key), "is missing");
        return o.at(key);
    }

    std::string Text(const Json& o, const std::string& key, const std::string& path) const
    {
        return TextOf(Field(o, key, path), Join(path, key));
    }

    std::string TextOf(const Json& v, const std::string& field) const
    {
        if (v.is_string())
            return v.get<std::string>();
        if (v.is_object() && v.size() == 1 && v.contains("hex") && v["hex"].is_string()) {
            const std::string hex = v["hex"].get<std::string>();
            std::string out;
            if (hex.size() % 2 != 0)
                Fail(field, "has an odd number of hex digits");
            for (size_t i = 0; i < hex.size(); i += 2) {
                unsigned byte = 0;
                if (std::sscanf(hex.substr(i, 2).c_str(), "%2x", &byte) != 1 || !std::isxdigit(uint8_t(hex[i + 1])))
                    Fail(field, "has a bad hex digit");
                out += char(byte);
            }
            return out;
        }
        Fail(field, "must be a text");
    }

    // "./" and "../" start paths relative to the JSON file's folder.
    std::string PathOf(const Json& v, const std::string& field) const
    {
        return PathFromText(TextOf(v, field), folder_);
    }

    bool Flag(const Json& o, const std::string& key, const std::string& path) const
    {
        const Json& v = Field(o, key, path);
        if (!v.is_boolean())
            Fail(Join(path, key), "must be true or false");
        return v.get<bool>();
    }

    int64_t Integer(const Json& o, const std::string& key, const std::string& path, int64_t low, int64_t high) const
    {
        const Json& v = Field(o, key, path);
        if (!v.is_number_integer())
            Fail(Join(path, key), "must be a whole number");
        const int64_t n = v.get<int64_t>();
        if (n < low || n > high)
            Fail(Join(path, key), "must lie between " + std::to_string(low) + " and " + std::to_string(high));
        return n;
    }

    double Number(const Json& o, const std::string& key, const std::string& path) const
    {
        const Json& v = Field(o, key, path);
        if (!v.is_number())
            Fail(Join(path, key), "must be a number");
        return v.get<double>();
    }

    static std::string Join(const std::string& path, const std::string& key)
    {
        return path.empty() ? key : path + "." + key;
    }

private:
    std::string folder_;
    std::string name_;
};

// Format 1: every record field by the stored name and unit, both trees
// nested with creation ids.
void ReadFormat1(const Json& j, const TextReader& in, ProjectRecords& r, SourceTree& files, TocTree& toc);

// The present format's trees: the file tree one entry a line in creation
// order, by paths below the source folder; the contents one entry a line
// in reading order with its level.
std::vector<Json> SourceEntriesToText(const SourceTree& files, const std::string& sourceFolder,
                                      const PathWriter& paths);
Bytes SourceEntriesFromText(const Json& entries, const std::string& sourceFolder, const TextReader& in);
std::vector<Json> TocEntriesToText(const TocTree& toc);
Bytes TocEntriesFromText(const Json& entries, const TextReader& in);

// The viewer object's fields both formats name alike: the title, icon,
// splash and the window's size and place (not the network switch).
void ReadViewerWindow(const Json& viewer, const TextReader& in, ViewerOption& out);

// The menu object, alike in both formats.
void ReadMenu(const Json& project, const TextReader& in, MenuOption& out);

// The short texts of the source, viewer and about objects (both formats
// name them alike) that would not fit their record are refused rather than cut.
void CheckRecordTexts(const TextReader& in, const Json& source, const Json& viewer, const Json& about);

} // namespace folivo::text
