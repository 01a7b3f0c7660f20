#include "heap/huge_pages.h"

#ifdef LEXORA_MIMALLOC
#include <mimalloc.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#endif

namespace lexora {

void useHugePagesForTheHeap()
{
#ifdef LEXORA_MIMALLOC
    // mimalloc replaces malloc for the whole process and asks for huge pages with madvise, which
    // the kernel grants in its default "madvise" mode.
    mi_option_enable(mi_option_large_os_pages);
#endif
}

void prepareHeapFor(std::size_t bytes)
{
#ifdef LEXORA_MIMALLOC
    // mimalloc takes its segments from memory given to it before asking the system for more;
    // such memory must be aligned to its segments (32 MB in this version; the start is aligned
    // to twice that, to be safe) and come in whole segments.
    constexpr std::size_t kSegment = std::size_t(32) << 20;
    constexpr std::size_t kAlignment = 2 * kSegment;
    constexpr std::size_t kSmallest = std::size_t(64) << 20;
    // Beyond, the reading thread takes its own faults: a file that is refused early must not
    // leave the process holding gigabytes.
    constexpr std::size_t kLargest = std::size_t(1) << 30;
    if (bytes < kSmallest)
        return;
    const std::size_t size = (std::min(bytes, kLargest) + kSegment - 1) / kSegment * kSegment;
    void *raw = mmap(nullptr, size + kAlignment, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (raw == MAP_FAILED)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    char *start = reinterpret_cast<char *>((address + kAlignment - 1) / kAlignment * kAlignment);
    madvise(start, size, MADV_HUGEPAGE);
    if (!mi_manage_os_memory(start, size, true, false, true, -1)) {
        munmap(raw, size + kAlignment);
        return;
    }
    // Faulted in front to back, the order in which mimalloc hands the memory out. Populating
    // leaves any byte already written as it is, so the two threads may meet.
    std::thread([start, size] {
        constexpr std::size_t kChunk = std::size_t(4) << 20;
        for (std::size_t at = 0; at < size; at += kChunk)
            madvise(start + at, kChunk, MADV_POPULATE_WRITE);
    }).detach();
#else
    (void)bytes;
#endif
}

} // namespace lexora
