/*
 * Enables mimalloc's large-page option in mimalloc builds; otherwise an empty function.
 */
#include "Heap.h"

#ifdef TINTLATHE_MIMALLOC
#include <mimalloc.h>
#endif

namespace fmx {

void UseHugePagesForHeap()
{
#ifdef TINTLATHE_MIMALLOC
    mi_option_enable(mi_option_large_os_pages);
#endif
}

}  // namespace fmx
