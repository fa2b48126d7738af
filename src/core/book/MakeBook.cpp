#include "book/MakeBook.h"

#include "container/ResFileAccess.h"
#include "io/Error.h"
#include "io/Paths.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unordered_set>

namespace folivo {

namespace {

// Encoded files waiting to be appended, and files being encoded, may hold
// this much memory together; the file to be appended next may always start,
// so one file larger than the budget still goes through.
constexpr uint64_t kByteBudget = 64ull << 20;
// What encoding one file needs besides its data (mostly zlib's state).
constexpr uint64_t kPerFileOverhead = 256u << 10;

// The size of the file at the path; none when no file is there (a folder is not a file).
std::optional<uint64_t> ExistingFileSize(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return uint64_t(st.st_size);
}

Bytes ReadAndEncode(const std::string& path, int level, std::string_view key)
{
    const Bytes plain = ReadFileBytes(path);
    try {
        return EncodeEntry(plain, level, key);
    } catch (const std::exception& e) {
        throw Error("Cannot compress \"" + path + "\": " + e.what());
    }
}

// Reads and encodes the include list on worker threads, a bounded window
// ahead of the caller, who takes the results strictly in list order.
// The destructor stops and joins every worker.
class ParallelEncoder {
public:
    ParallelEncoder(const std::vector<std::string>& paths, unsigned threads, int level, std::string_view key)
        : paths_(paths), level_(level), key_(key), window_(2 * size_t(threads)), slots_(paths.size())
    {
        try {
            for (unsigned i = 0; i < threads; ++i)
                workers_.emplace_back([this] { Work(); });
        } catch (...) {
            StopAndJoin();
            throw;
        }
    }
    ~ParallelEncoder() { StopAndJoin(); }
    ParallelEncoder(const ParallelEncoder&) = delete;
    ParallelEncoder& operator=(const ParallelEncoder&) = delete;

    // Waits for file `index` (each index once, in order): its stored form, or
    // none when there was no file. A worker's error is raised here, after
    // every worker has been joined.
    std::optional<Bytes> Take(size_t index)
    {
        std::unique_lock lock(mutex_);
        resultReady_.wait(lock, [&] { return slots_[index].ready; });
        Slot slot = std::move(slots_[index]);
        reserved_ -= slot.reserved;
        nextTake_ = index + 1;
        lock.unlock();
        workReady_.notify_all();
        if (slot.error) {
            StopAndJoin();
            std::rethrow_exception(slot.error);
        }
        return std::move(slot.data);
    }

private:
    struct Slot {
        bool ready = false;
        std::optional<Bytes> data;
        std::exception_ptr error;
        uint64_t reserved = 0; // budget held by `data` until it is taken
    };

    void StopAndJoin()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        workReady_.notify_all();
        for (auto& worker : workers_)
            if (worker.joinable())
                worker.join();
    }

    void Work()
    {
        for (;;) {
            size_t index;
            {
                std::unique_lock lock(mutex_);
                workReady_.wait(lock, [&] {
                    return stop_ || failed_ || nextClaim_ >= paths_.size() || nextClaim_ < nextTake_ + window_;
                });
                if (stop_ || failed_ || nextClaim_ >= paths_.size())
                    return;
                index = nextClaim_++;
            }
            if (!Encode(index))
                return;
        }
    }

    // Answers false when told to stop before the file was read.
    bool Encode(size_t index)
    {
        const std::string& path = paths_[index];
        Slot result;
        uint64_t held = 0;
        try {
            if (const auto size = ExistingFileSize(path)) {
                held = 3 * *size + kPerFileOverhead; // file, compressed and enciphered copies at once
                {
                    std::unique_lock lock(mutex_);
                    workReady_.wait(lock, [&] {
                        return stop_ || index == nextTake_ || reserved_ + held <= kByteBudget;
                    });
                    if (stop_)
                        return false;
                    reserved_ += held;
                }
                result.data = ReadAndEncode(path, level_, key_);
                result.reserved = result.data->size();
            }
        } catch (...) {
            result.error = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            reserved_ = reserved_ - held + result.reserved;
            if (result.error)
                failed_ = true; // files after a failed one are never needed
            result.ready = true;
            slots_[index] = std::move(result);
        }
        resultReady_.notify_all();
        workReady_.notify_all();
        return true;
    }

    const std::vector<std::string>& paths_;
    const int level_;
    const std::string_view key_;
    const size_t window_;

    std::mutex mutex_;
    std::condition_variable workReady_;   // a claim or the budget may have become possible, or stop
    std::condition_variable resultReady_; // a slot was filled
    std::vector<Slot> slots_;
    size_t nextClaim_ = 0;
    size_t nextTake_ = 0;
    uint64_t reserved_ = 0;
    bool stop_ = false;
    bool failed_ = false;
    std::vector<std::thread> workers_;
};

} // namespace

bool TMakeBook::WriteFiles(Stream& image, const std::string& sourceDir, const std::vector<std::string>& includeList,
                           const std::vector<std::string>& searchList, const ProgressFn& progress)
{
    TResFileAccess access(image);
    access.StripIndex();

    std::unordered_set<std::string> searched;
    for (const auto& path : searchList)
        searched.insert(LowerAscii(path));

    // Adds one encoded file; answers false when the caller asked to stop.
    auto append = [&](const std::string& path, const Bytes& stored) {
        const std::string name = RelativeBookPath(path, sourceDir);
        const uint8_t inSearch = searched.count(LowerAscii(path)) ? 1 : 0;
        access.AddEntry(ByteView(stored), name, Bytes {0, inSearch});
        return !progress || progress(name, 1);
    };

    unsigned threads = Threads ? Threads : std::max(1u, std::thread::hardware_concurrency());
    threads = unsigned(std::min<size_t>(threads, includeList.size()));
    if (threads <= 1) {
        for (const auto& path : includeList) {
            if (!ExistingFileSize(path))
                continue;
            if (!append(path, ReadAndEncode(path, Level, ContentKey)))
                return false;
        }
    } else {
        ParallelEncoder encoder(includeList, threads, Level, ContentKey);
        for (size_t i = 0; i < includeList.size(); ++i) {
            const std::optional<Bytes> stored = encoder.Take(i);
            if (stored && !append(includeList[i], *stored))
                return false; // the encoder's destructor stops and joins the workers
        }
    }
    access.FlushIndex();
    return true;
}

} // namespace folivo
