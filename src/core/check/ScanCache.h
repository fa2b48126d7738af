#pragma once

#include "check/PageScan.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace folivo {

// What earlier checks learnt from each page, keyed by the page's bytes, so a
// check on every build parses only the pages that changed. A file of its own
// per source folder in the user's cache folder: losing or damaging it costs a
// full parse, never a wrong report (a damaged file reads as empty).
class ScanCache {
public:
    using Key = std::array<uint64_t, 2>;

    // Key of a file's bytes as the check reads them; pages and style sheets
    // are scanned differently, so the same bytes give two keys.
    static Key KeyOf(std::string_view bytes, bool page);

    // The cache file for a project's source folder, in the user's cache
    // folder (UserCacheDir) below check/: projects on one folder share it.
    static std::string PathFor(const std::string& sourceFolder);

    // Reads a cache file; a missing, foreign or damaged one gives an empty cache.
    static ScanCache Load(const std::string& path);
    static ScanCache Parse(std::string_view bytes);

    const PageScan* Find(const Key& key) const;
    void Put(const Key& key, PageScan scan);
    size_t Size() const { return scans_.size(); }

    std::string Serialize() const;
    // Writes the cache atomically; answers false (and leaves the old file)
    // when it cannot, which only costs the next check its speed.
    bool Save(const std::string& path) const;

private:
    struct KeyHash {
        size_t operator()(const Key& key) const { return size_t(key[0]); }
    };
    std::unordered_map<Key, PageScan, KeyHash> scans_;
};

} // namespace folivo
