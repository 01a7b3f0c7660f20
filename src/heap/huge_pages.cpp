#include "heap/huge_pages.h"

#ifdef LEXORA_MIMALLOC
#include <mimalloc.h>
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

} // namespace lexora
