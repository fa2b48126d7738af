#pragma once

#include "codec/ContentCodec.h"
#include "io/Stream.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace folivo {

class TResFileAccess;

// The parallel encoder's memory rule: whether file `index` of the include
// list may start encoding, holding `held` bytes, while `reserved` bytes are
// held by other files (being encoded, or encoded and waiting), `largestHeld`
// is the most one file has needed so far, and `nextToAppend` is the file the
// book waits for.
bool MayStartEncoding(size_t index, size_t nextToAppend, uint64_t reserved, uint64_t held, uint64_t largestHeld);

// The compile's progress callback: a text and a step count; false means stop.
using ProgressFn = std::function<bool(std::string_view text, int step)>;

// Appends the book's files to an image that ends with a container: each file
// compressed at `Level`, enciphered with `ContentKey`, named by its
// RelativeBookPath against the source folder, with 2 bytes of extra data
// (0, then 1 when the file is in the search list).
class TMakeBook {
public:
    uint8_t Level = 2;
    std::string ContentKey = std::string(kDefaultContentKey);
    // Worker threads that read, compress and encipher files side by side;
    // 0 = one per hardware thread, 1 = everything on the calling thread.
    // The output is the same whatever the count: entries are appended, and
    // `progress` is called, in include-list order on the calling thread.
    unsigned Threads = 0;
    // When set, called on the calling thread after the last file, before the
    // index is written, to add more entries under that one index write (the
    // compile adds its splash picture and language file). Not called when
    // the run stops early; what it raises ends the run.
    std::function<void(TResFileAccess& container)> AfterFiles;

    // Answers true when every file was written and the index flushed; false
    // when `progress` asked to stop (no index is written then). A file that
    // is missing or cannot be read raises IoError naming it (never skipped:
    // the book would lack it in silence). No worker thread outlives the
    // call, whichever way it ends.
    bool WriteFiles(Stream& image, const std::string& sourceDir, const std::vector<std::string>& includeList,
                    const std::vector<std::string>& searchList, const ProgressFn& progress);
};

} // namespace folivo
