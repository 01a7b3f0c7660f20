#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace lexora {

// A fixed set of chunk buffers passed between threads through numbered stages: every chunk
// starts at stage 0, and each side takes a chunk at its stage (the oldest, or the one with the
// index it waits for), works on it and puts it at the next. It lets the cipher run on the other
// processors while the database is parsed or written on one; the fixed count bounds the memory
// it takes. The buffers are wiped when
// the queue goes, since they hold plain bytes of an encrypted database; buffers never taken are
// left alone, so that a small file does not pay for touching them.
class ChunkQueue {
public:
    struct Chunk {
        QByteArray plain;       // room for the plain bytes of one chunk
        QByteArray sealed;      // room for its encrypted form
        qint64 plainSize = 0;   // bytes in use, or -1 for a failure handed on in order
        qint64 sealedSize = 0;
        qint64 index = 0;       // the chunk's place in the file
        bool atEnd = false;     // the sealed bytes end where the file ends
        bool last = false;
        bool used = false;      // taken once, so its buffers may hold plain bytes
    };

    ChunkQueue(int count, int stages, qsizetype plainBytes, qsizetype sealedBytes);
    ~ChunkQueue();
    ChunkQueue(const ChunkQueue &) = delete;
    ChunkQueue &operator=(const ChunkQueue &) = delete;

    static constexpr qint64 Oldest = -1;

    // Waits for the chunk at stage with this index (or the oldest there); nullptr once the queue
    // is closed.
    Chunk *take(int stage, qint64 index = Oldest);
    // The chunk at stage with this index (or the oldest there), or nullptr when it is not there
    // now.
    Chunk *tryTake(int stage, qint64 index = Oldest);
    void put(int stage, Chunk *chunk);
    // Wakes every side for good: a side that stops early closes the queue so that no other
    // waits for it.
    void close();

private:
    // Removes the chunk at stage with this index (or the oldest) and returns it, or nullptr when
    // it is not there; with the mutex held.
    Chunk *takeFrom(int stage, qint64 index);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Chunk>> m_chunks;
    std::vector<std::deque<Chunk *>> m_stages;
    bool m_closed = false;
};

} // namespace lexora
