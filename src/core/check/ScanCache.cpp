/*
 * Keeps the scans of pages and style sheets between checks in one binary file, under a hash of the
 * scanned bytes. Load reads a file and leaves its decoding to Parse; Save encodes with Serialize
 * and replaces the file. Parse and Serialize must agree field by field, in order and width. What
 * cannot be read or does not fit ends as an empty cache instead of an error, so the caller just
 * finds no scans in it.
 */
#include "check/ScanCache.h"

#include "io/AtomicFile.h"
#include "io/Endian.h"
#include "io/Paths.h"
#include "io/Stream.h"

#include <xxhash.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace folivo {

namespace {

// "FVSCAN", the layout's version, and the version of the scan rules: a file
// written under other rules reads as empty.
constexpr std::string_view kMagic = "FVSCAN";
// Raise this when the order or width of the stored fields changes; kScanRules stands for what the
// scans contain.
constexpr uint8_t kLayout = 1;

// Numbers take a fixed width and strings a U32 length ahead of their bytes, so "ab" takes 4 + 2 =
// 6 bytes.
class Writer {
public:
    void U8(uint8_t v) { out_.push_back(char(v)); }
    void U32(uint32_t v)
    {
        uint8_t b[4];
        le::PutU32(b, v);
        out_.append(reinterpret_cast<const char*>(b), 4);
    }
    void U64(uint64_t v)
    {
        uint8_t b[8];
        le::PutU64(b, v);
        out_.append(reinterpret_cast<const char*>(b), 8);
    }
    void Str(std::string_view s)
    {
        U32(uint32_t(s.size()));
        out_.append(s);
    }
    std::string& Out() { return out_; }

private:
    std::string out_;
};

// Every read is checked against the bytes left; the first short read makes
// the reader fail for good.
class Reader {
public:
    // Holds a view, so the bytes must outlive the reader; Str returns copies.
    explicit Reader(std::string_view bytes) : rest_(bytes) {}
    bool Ok() const { return ok_; }
    bool AtEnd() const { return rest_.empty(); }

    // A failed read gives zero, and so does each one after it, so a caller can read several fields
    // and ask Ok once.
    uint8_t U8() { return Take(1) ? uint8_t(last_[0]) : 0; }
    uint32_t U32() { return Take(4) ? le::GetU32(reinterpret_cast<const uint8_t*>(last_.data())) : 0; }
    uint64_t U64() { return Take(8) ? le::GetU64(reinterpret_cast<const uint8_t*>(last_.data())) : 0; }
    std::string Str()
    {
        const uint32_t size = U32();
        return Take(size) ? std::string(last_) : std::string();
    }
    // A count of items each at least `least` bytes long, checked against
    // what is left before anything is reserved for them.
    uint32_t Count(size_t least)
    {
        const uint32_t n = U32();
        // With 100 bytes left and items of at least 9, up to 11 are accepted and 12 fails.
        // Dividing avoids the overflow that n * least could run into.
        if (ok_ && n > rest_.size() / least)
            ok_ = false;
        return ok_ ? n : 0;
    }

private:
    bool Take(size_t n)
    {
        if (!ok_ || n > rest_.size()) {
            ok_ = false;
            return false;
        }
        last_ = rest_.substr(0, n);
        rest_.remove_prefix(n);
        return true;
    }

    std::string_view rest_;
    std::string_view last_;
    bool ok_ = true;
};

} // namespace

ScanCache::Key ScanCache::KeyOf(std::string_view bytes, bool page)
{
    // The seed, 1 for a page and 2 for a style sheet, is what keeps the two keys of equal bytes
    // apart.
    const XXH128_hash_t hash = XXH3_128bits_withSeed(bytes.data(), bytes.size(), page ? 1 : 2);
    return {hash.low64, hash.high64};
}

std::string ScanCache::PathFor(const std::string& sourceFolder)
{
    std::error_code error;
    // The overload with an error code does not throw for a path it cannot make absolute; the
    // folder is then hashed as given.
    std::filesystem::path absolute = std::filesystem::absolute(sourceFolder, error);
    if (error)
        absolute = sourceFolder;
    // The same folder with or without its last separator is one folder.
    std::string name = absolute.lexically_normal().string();
    // "/home/me/book/" becomes "/home/me/book", while the root "/" is kept by the size test.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    // Room for 16 hex digits and the closing zero; %016llx pads shorter values, so the names have
    // equal length.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(XXH3_64bits(name.data(), name.size())));
    return UserCacheDir() + "check/" + hex + ".scan";
}

ScanCache ScanCache::Load(const std::string& path)
{
    if (path.empty())
        return {};
    try {
        const Bytes bytes = ReadFileBytes(path);
        return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const std::exception&) {
        return {};
    }
}

ScanCache ScanCache::Parse(std::string_view bytes)
{
    ScanCache cache;
    if (bytes.substr(0, kMagic.size()) != kMagic)
        return cache;
    Reader in(bytes.substr(kMagic.size()));
    // Read left to right, the layout byte before the rules. In a file cut off here the layout
    // reads as 0 and does not match.
    if (in.U8() != kLayout || in.U32() != kScanRules)
        return cache;
    // The smallest entry: a key, the title flag, line and two empty strings, two empty lists.
    const uint32_t entries = in.Count(16 + 1 + 4 + 4 + 4 + 4 + 4);
    // The smallest entry takes 37 bytes, so 100 bytes left would admit a count of 2 at most.
    for (uint32_t e = 0; e < entries && in.Ok(); ++e) {
        // Braces fix the order of the two reads from left to right, matching Serialize; as
        // arguments in parentheses their order would not be guaranteed.
        Key key {in.U64(), in.U64()};
        PageScan scan;
        scan.HasTitle = in.U8() != 0;
        scan.TitleLine = in.U32();
        scan.Title = in.Str();
        scan.Base = in.Str();
        const uint32_t anchors = in.Count(4);
        scan.Anchors.reserve(anchors);
        for (uint32_t i = 0; i < anchors && in.Ok(); ++i)
            scan.Anchors.push_back(in.Str());
        const uint32_t references = in.Count(4 + 4 + 1);
        scan.References.reserve(references);
        for (uint32_t i = 0; i < references && in.Ok(); ++i) {
            RawReference ref;
            ref.Text = in.Str();
            ref.Line = in.U32();
            const uint8_t role = in.U8();
            // Relies on Url being the last role. A number beyond it drops the whole cache, not
            // just this entry.
            if (role > uint8_t(ReferenceRole::Url))
                return {};
            ref.Role = ReferenceRole(role);
            scan.References.push_back(std::move(ref));
        }
        cache.scans_.emplace(key, std::move(scan));
    }
    // Bytes left over also count as damage, and the entries already read are dropped with them.
    if (!in.Ok() || !in.AtEnd())
        return {};
    return cache;
}

const PageScan* ScanCache::Find(const Key& key) const
{
    // The pointer survives a Put of other keys, since unordered_map does not move its elements; a
    // Put of the same key overwrites what it points to.
    const auto it = scans_.find(key);
    return it == scans_.end() ? nullptr : &it->second;
}

void ScanCache::Put(const Key& key, PageScan scan) { scans_.insert_or_assign(key, std::move(scan)); }

std::string ScanCache::Serialize() const
{
    Writer out;
    out.Out().append(kMagic);
    out.U8(kLayout);
    out.U32(kScanRules);
    out.U32(uint32_t(scans_.size()));
    for (const auto& [key, scan] : scans_) {
        out.U64(key[0]);
        out.U64(key[1]);
        out.U8(scan.HasTitle ? 1 : 0);
        out.U32(uint32_t(scan.TitleLine));
        out.Str(scan.Title);
        out.Str(scan.Base);
        out.U32(uint32_t(scan.Anchors.size()));
        for (const std::string& anchor : scan.Anchors)
            out.Str(anchor);
        out.U32(uint32_t(scan.References.size()));
        for (const RawReference& ref : scan.References) {
            out.Str(ref.Text);
            out.U32(uint32_t(ref.Line));
            out.U8(uint8_t(ref.Role));
        }
    }
    // Out() returns a reference, so without the move the whole buffer would be copied.
    return std::move(out.Out());
}

bool ScanCache::Save(const std::string& path) const
{
    if (path.empty())
        return false;
    try {
        // The check/ folder may not exist before the first save; one that already exists is no
        // error.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Kept in a variable because the ByteView below only points into it.
        const std::string bytes = Serialize();
        ReplaceFileContents(path, ByteView(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace folivo
