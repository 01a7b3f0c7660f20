/*
 * Passes a fixed set of preallocated chunks between threads through numbered stages. m_chunks owns
 * them and each stage's deque holds raw pointers in the order they were put. take() waits on one
 * condition variable until its chunk arrives or the queue closes. put() and close() change state
 * under the mutex and wake every waiter. The destructor wipes only the plain buffers of chunks
 * that were taken.
 */
#include "support/chunk_queue.h"

#include "support/secret_bytes.h"

#include <algorithm>

namespace lexora {

ChunkQueue::ChunkQueue(int count, int stages, qsizetype plainBytes, qsizetype sealedBytes)
    : m_stages(std::size_t(stages))
{
    for (int i = 0; i < count; ++i) {
        auto chunk = std::make_unique<Chunk>();
        chunk->plain.resize(plainBytes);
        chunk->sealed.resize(sealedBytes);
        m_stages[0].push_back(chunk.get());
        m_chunks.push_back(std::move(chunk));
    }
}

ChunkQueue::~ChunkQueue()
{
    for (const auto &chunk : m_chunks)
        if (chunk->used)
            wipe(chunk->plain);
}

ChunkQueue::Chunk *ChunkQueue::take(int stage, qint64 index)
{
    std::unique_lock lock(m_mutex);
    Chunk *chunk = nullptr;
    // The predicate stores the found chunk as a side effect. Once the queue is closed, takeFrom is
    // no longer called.
    m_changed.wait(lock, [&] { return m_closed || (chunk = takeFrom(stage, index)); });
    return m_closed ? nullptr : chunk;
}

ChunkQueue::Chunk *ChunkQueue::tryTake(int stage, qint64 index)
{
    const std::lock_guard lock(m_mutex);
    return m_closed ? nullptr : takeFrom(stage, index);
}

ChunkQueue::Chunk *ChunkQueue::takeFrom(int stage, qint64 index)
{
    std::deque<Chunk *> &chunks = m_stages[std::size_t(stage)];
    // With Oldest the front of the deque is taken; an empty deque gives begin() == end() and so
    // nullptr.
    const auto found = index == Oldest ? chunks.begin()
                                       : std::find_if(chunks.begin(), chunks.end(),
                                                      [&](const Chunk *c) { return c->index == index; });
    if (found == chunks.end())
        return nullptr;
    Chunk *chunk = *found;
    chunks.erase(found);
    chunk->used = true;
    return chunk;
}

void ChunkQueue::put(int stage, Chunk *chunk)
{
    {
        const std::lock_guard lock(m_mutex);
        m_stages[std::size_t(stage)].push_back(chunk);
    }
    // notify_all: waiters at other stages or for other indexes share one condition variable, so
    // each must check again.
    m_changed.notify_all();
}

void ChunkQueue::close()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

} // namespace lexora
