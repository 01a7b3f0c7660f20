#pragma once

#include <cstddef>

namespace lexora {

// Backs the heap's large regions with transparent huge pages from here on. A database is held
// in memory as hundreds of thousands of strings allocated in one go; with 4 KB pages, opening
// one spends more time in page faults than in reading the file.
void useHugePagesForTheHeap();

// Readies about bytes of heap for what comes next (a database of that size being read): a thread
// of its own takes the page faults, on another processor, while this one reads. Fresh memory
// costs a fault and the zeroing of each page; for a large database that is a third of the load.
void prepareHeapFor(std::size_t bytes);

} // namespace lexora
