#pragma once

#include <QObject>

class QTimer;

namespace folivo::reader {

// Gives memory back once the reader has finished a heavy piece of work (the
// book's index, a search, a print job) and a second has passed without
// another: each leaves megabytes of temporary buffers free in the allocator,
// and the next one would only fill and free them again. The giving back runs
// on a thread of the pool, not the window's.
class IdleMemoryTrim final : public QObject {
    Q_OBJECT
public:
    explicit IdleMemoryTrim(QObject* parent = nullptr);

    // A heavy piece of work has ended.
    void WorkEnded();

    static constexpr int kQuietMs = 1000;

private:
    QTimer* quiet_;
};

} // namespace folivo::reader
