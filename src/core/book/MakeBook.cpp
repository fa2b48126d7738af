#include "book/MakeBook.h"

#include "container/BookEntry.h"
#include "container/ResFileAccess.h"
#include "io/Error.h"
#include "io/Paths.h"
#include "project/SourceTree.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

namespace folivo {

namespace {

// Files being encoded and encoded files waiting to be appended may hold
// this much memory together, or what encoding two of the largest files met
// so far needs if that is more (so that two large files are encoded side by
// side, within the promise of 64 MiB plus four times the largest file).
constexpr uint64_t kByteBudget = 32ull << 20;
// What encoding one file needs besides its data and its encoded form.
constexpr uint64_t kPerFileOverhead = 64u << 10;

// The file at the path, open for reading. A file that is missing, a link
// to nothing, a folder, a pipe, socket or device (reading one could wait
// for ever) or a file that cannot be read raises IoError naming it: a book
// without one of its files is not the book the author chose.
std::unique_ptr<FileStream> OpenSource(const std::string& path)
{
    const std::string problem = SourceFileProblem(path);
    if (!problem.empty())
        throw IoError("The included file \"" + path + "\" " + problem);
    return std::make_unique<FileStream>(path, FileStream::Mode::Read);
}

// Reads the whole file into the encoder and answers its stored form.
OwnedBytes ReadAndEncode(FileStream& file, uint64_t size, EntryEncoder& encoder)
{
    if (size > std::numeric_limits<uint32_t>::max()) // refused before it is read into memory
        throw Error("Cannot compress \"" + file.Path() + "\": its " + std::to_string(size) +
                    " bytes are more than a book entry holds (4 GiB)");
    if (file.Read(encoder.PlainBuffer(size_t(size)), size_t(size)) != size)
        throw IoError("Cannot read file \"" + file.Path() + "\": it changed while it was read");
    ByteView stored;
    try {
        stored = encoder.EncodePlainBuffer(size_t(size));
    } catch (const std::exception& e) {
        throw Error("Cannot compress \"" + file.Path() + "\": " + e.what());
    }
    return encoder.TakeStored(stored);
}

// Gathers appends at the end of the image and hands them on in large
// writes: a file image would otherwise take a size query and a write for
// every entry. Anything else (reads, cuts, writes inside) first writes out
// what was gathered. Nothing else may change the image while it is in use.
// A file image is also sent on to the disk as it grows, so that the final
// flush of the book does not wait for all of it at the end.
class AppendBuffer final : public Stream {
public:
    explicit AppendBuffer(Stream& target)
        : target_(target), file_(dynamic_cast<FileStream*>(&target)), targetSize_(target.Size()),
          pos_(target.Position())
    {
        pending_.reserve(kGather);
    }

    uint64_t Size() const override { return targetSize_ + pending_.size(); }
    uint64_t Position() const override { return pos_; }
    void SetPosition(uint64_t pos) override { pos_ = pos; }
    void SetSize(uint64_t size) override
    {
        Flush();
        target_.SetSize(size);
        targetSize_ = size;
    }
    size_t Read(void* buffer, size_t n) override
    {
        Flush();
        target_.SetPosition(pos_);
        const size_t got = target_.Read(buffer, n);
        pos_ += got;
        return got;
    }
    using Stream::Write;
    void Write(const void* buffer, size_t n) override
    {
        if (pos_ == Size() && n < kGather) {
            if (pending_.size() + n > kGather)
                Flush();
            const auto* bytes = static_cast<const uint8_t*>(buffer);
            pending_.insert(pending_.end(), bytes, bytes + n);
            pos_ += n;
            return;
        }
        Flush();
        target_.SetPosition(pos_);
        target_.Write(buffer, n);
        pos_ += n;
        targetSize_ = std::max(targetSize_, pos_);
    }

    // Writes out what was gathered and starts sending it all to the disk:
    // the disk then works while the index is compressed.
    void FlushToDisk()
    {
        Flush();
        if (file_ && targetSize_ > writtenBack_) {
            file_->StartWriteback();
            writtenBack_ = targetSize_;
        }
    }

    // Writes out what was gathered and leaves the image at this stream's position.
    void Flush()
    {
        if (!pending_.empty()) {
            target_.SetPosition(targetSize_);
            target_.Write(pending_);
            targetSize_ += pending_.size();
            pending_.clear();
        }
        target_.SetPosition(pos_);
        if (file_ && targetSize_ >= writtenBack_ + kWritebackStep) {
            file_->StartWriteback();
            writtenBack_ = targetSize_;
        }
    }

private:
    static constexpr size_t kGather = 1u << 20;
    static constexpr uint64_t kWritebackStep = 4u << 20;

    Stream& target_;
    FileStream* const file_;
    uint64_t writtenBack_ = 0;
    uint64_t targetSize_;
    uint64_t pos_;
    Bytes pending_;
};

// Reads and encodes the include list on worker threads, ahead of the
// caller as far as the memory budget allows, while the caller takes the
// results strictly in list order. The destructor stops and joins every worker.
class ParallelEncoder {
public:
    ParallelEncoder(const std::vector<std::string>& paths, unsigned threads, int level, std::string_view key)
        : paths_(paths), level_(level), key_(key), slots_(paths.size())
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

    // Waits for file `index` (each index once, in order): its stored form. A
    // worker's error is raised here, after every worker has been joined.
    OwnedBytes Take(size_t index)
    {
        std::unique_lock lock(mutex_);
        if (!slots_[index].ready) {
            takerWaitsFor_ = index;
            resultReady_.wait(lock, [&] { return slots_[index].ready; });
        }
        Slot slot = std::move(slots_[index]);
        reserved_ -= slot.reserved;
        nextTake_ = index + 1;
        const bool wake = workersWaiting_ > 0;
        lock.unlock();
        if (wake)
            workReady_.notify_all();
        if (slot.error) {
            StopAndJoin();
            std::rethrow_exception(slot.error);
        }
        return std::move(*slot.data);
    }

private:
    struct Slot {
        bool ready = false;
        std::optional<OwnedBytes> data;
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
        std::optional<EntryEncoder> encoder;
        for (;;) {
            size_t index;
            {
                std::lock_guard lock(mutex_);
                if (stop_ || failed_ || nextClaim_ >= paths_.size())
                    return;
                index = nextClaim_++;
            }
            Slot result;
            uint64_t held = 0;
            try {
                if (!encoder)
                    encoder.emplace(level_, key_);
                const std::unique_ptr<FileStream> file = OpenSource(paths_[index]);
                const uint64_t size = file->Size();
                // The file and its encoded form, at most (a small encoded
                // form is copied, a large one handed over).
                held = 2 * size + kPerFileOverhead;
                if (!Reserve(index, held))
                    return;
                result.data = ReadAndEncode(*file, size, *encoder);
                result.reserved = result.data->size;
            } catch (...) {
                result.error = std::current_exception();
            }
            Publish(index, held, std::move(result));
        }
    }

    // Waits until the budget has room for `held` more bytes (the next file
    // to be taken never waits); false when told to stop meanwhile.
    bool Reserve(size_t index, uint64_t held)
    {
        std::unique_lock lock(mutex_);
        largestHeld_ = std::max(largestHeld_, held);
        const auto fits = [&] { return stop_ || MayStartEncoding(index, nextTake_, reserved_, held, largestHeld_); };
        if (!fits()) {
            ++workersWaiting_;
            workReady_.wait(lock, fits);
            --workersWaiting_;
        }
        if (stop_)
            return false;
        reserved_ += held;
        return true;
    }

    void Publish(size_t index, uint64_t held, Slot result)
    {
        bool wakeTaker, wakeWorkers;
        {
            std::lock_guard lock(mutex_);
            reserved_ = reserved_ - held + result.reserved;
            if (result.error)
                failed_ = true; // files after a failed one are never needed
            result.ready = true;
            slots_[index] = std::move(result);
            wakeTaker = takerWaitsFor_ == index;
            wakeWorkers = workersWaiting_ > 0;
        }
        if (wakeTaker)
            resultReady_.notify_one();
        if (wakeWorkers)
            workReady_.notify_all();
    }

    const std::vector<std::string>& paths_;
    const int level_;
    const std::string_view key_;

    std::mutex mutex_;
    std::condition_variable workReady_; // the budget may have room, or stop
    std::condition_variable resultReady_; // the slot the caller waits for was filled
    std::vector<Slot> slots_;
    size_t nextClaim_ = 0;
    size_t nextTake_ = 0;
    size_t takerWaitsFor_ = SIZE_MAX;
    unsigned workersWaiting_ = 0;
    uint64_t reserved_ = 0;
    uint64_t largestHeld_ = 0;
    bool stop_ = false;
    bool failed_ = false;
    std::vector<std::thread> workers_;
};

// Encodes the include list on the calling thread, one file at a time.
class SerialEncoder {
public:
    SerialEncoder(const std::vector<std::string>& paths, int level, std::string_view key)
        : paths_(paths), encoder_(level, key)
    {
    }

    OwnedBytes Take(size_t index)
    {
        const std::unique_ptr<FileStream> file = OpenSource(paths_[index]);
        return ReadAndEncode(*file, file->Size(), encoder_);
    }

private:
    const std::vector<std::string>& paths_;
    EntryEncoder encoder_;
};

} // namespace

bool MayStartEncoding(size_t index, size_t nextToAppend, uint64_t reserved, uint64_t held, uint64_t largestHeld)
{
    // Later files may hold the whole budget while they wait for this one:
    // the file to be appended next must start, or no file ever would.
    if (index == nextToAppend)
        return true;
    return reserved + held <= std::max(kByteBudget, 2 * largestHeld);
}

bool TMakeBook::WriteFiles(Stream& image, const std::string& sourceDir, const std::vector<std::string>& includeList,
                           const std::vector<std::string>& searchList, const ProgressFn& progress)
{
    AppendBuffer buffer(image);
    TResFileAccess access(buffer);
    access.StripIndex();

    std::unordered_set<std::string> searched;
    for (const auto& path : searchList)
        searched.insert(LowerAscii(path));

    // Appends every file in list order; answers false when the caller asked to stop.
    auto appendAll = [&](auto& encoder) {
        for (size_t i = 0; i < includeList.size(); ++i) {
            const OwnedBytes stored = encoder.Take(i);
            const std::string& path = includeList[i];
            const std::string name = RelativeBookPath(path, sourceDir);
            const uint8_t inSearch = searched.count(LowerAscii(path)) ? 1 : 0;
            access.AddEntry(stored.View(), name, BookEntryExtra(inSearch));
            if (progress && !progress(name, 1))
                return false; // a parallel encoder's destructor stops and joins the workers
        }
        return true;
    };

    unsigned threads = Threads ? Threads : std::max(1u, std::thread::hardware_concurrency());
    threads = unsigned(std::min<size_t>(threads, includeList.size()));
    bool finished;
    try {
        if (threads <= 1) {
            SerialEncoder encoder(includeList, Level, ContentKey);
            finished = appendAll(encoder);
        } else {
            ParallelEncoder encoder(includeList, threads, Level, ContentKey);
            finished = appendAll(encoder);
        }
        if (finished) {
            if (AfterFiles)
                AfterFiles(access);
            buffer.FlushToDisk();
            access.FlushIndex();
        }
    } catch (...) {
        // The entries appended so far reach the image whatever ended the run.
        try {
            buffer.Flush();
        } catch (const std::exception&) {
        }
        throw;
    }
    buffer.Flush();
    return finished;
}

} // namespace folivo
