#pragma once

// The C library's allocator as this process uses it. By default each of the thirty-odd
// threads the web engine and Qt start gets an arena of its own, and an arena hands back its
// free top only past a threshold that rises with every large block freed: at idle the
// process kept more free memory in its arenas than it used. Applied before any thread starts.
namespace HeapLimits {
void apply();
// Hands the free memory inside the arenas back to the system, on a worker thread: for after a
// burst of work whose leftovers the limits above do not reach (free blocks between used ones).
void returnFreeMemory();
} // namespace HeapLimits
