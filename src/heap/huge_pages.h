#pragma once

namespace lexora {

// Backs the heap's large regions with transparent huge pages from here on. A database is held
// in memory as hundreds of thousands of strings allocated in one go; with 4 KB pages, opening
// one spends more time in page faults than in reading the file.
void useHugePagesForTheHeap();

} // namespace lexora
