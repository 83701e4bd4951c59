#include "Platform/HeapLimits.h"

#include <QThreadPool>
#include <malloc.h>

namespace {
// Threads share these arenas beyond the main one; the GUI process allocates little at once.
constexpr int arenas = 2;
// The allocator's own starting values, held fixed: large blocks (pictures, text layouts) go
// back to the system when freed, and so does a free top of an arena larger than this.
constexpr int largeBlockBytes = 128 * 1024;
constexpr int keptTopBytes = 128 * 1024;
} // namespace

void HeapLimits::apply()
{
    mallopt(M_ARENA_MAX, arenas);
    mallopt(M_MMAP_THRESHOLD, largeBlockBytes);
    mallopt(M_TRIM_THRESHOLD, keptTopBytes);
}

void HeapLimits::returnFreeMemory()
{
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
}
