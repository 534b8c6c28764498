/*
 * Feeds the program heap with page regions taken from VirtualAlloc. heap_fill_table hands
 * ProgramHeap the two heap_pages functions and puts the heap calls in the table; regions then pass
 * through Spares, which gets the system calls as callbacks. heap_run_end cleans up the heap and
 * releases the spares.
 */
#include "heap_pages.h"

#include <windows.h>

#include "console.h"
#include "host_run.h"
#include "program_heap.h"
#include "program_heap_spares.h"

namespace qorven {
namespace {

program_heap_spares Spares;

void* system_allocate(uint64_t pages) {
  return VirtualAlloc(nullptr, pages * kProgramHeapPageSize, MEM_RESERVE | MEM_COMMIT,
                      PAGE_READWRITE);
}

int system_release(void* base, uint64_t) {
  // MEM_RELEASE frees a whole reservation and demands size 0 and the exact address VirtualAlloc
  // returned, so the page count goes unused.
  if (VirtualFree(base, 0, MEM_RELEASE))
    return 0;
  host_report("TAVIX Windows: program heap release failed.\n");
  return -1;
}

bool heap_fill_table(HostRun& run) {
  program_heap_init(&ProgramHeap, heap_pages_allocate, heap_pages_release);
  run.api.heap_alloc = api_heap_allocate;
  run.api.heap_calloc = api_heap_calloc;
  run.api.heap_realloc = api_heap_reallocate;
  run.api.heap_free = api_heap_free;
  return true;
}

// A heap that cannot give its memory back costs memory, not the run.
Ending heap_run_end(HostRun&) {
  if ((program_heap_cleanup(&ProgramHeap) | spares_release_all(Spares, system_release)) != 0)
    host_report("TAVIX Windows: program heap cleanup failed; memory retained.\n");
  return Ending::ended;
}

}  // namespace

extern const HostSubsystem HeapSubsystem{nullptr, heap_fill_table, nullptr, heap_run_end};

void* heap_pages_allocate(uint64_t pages) {
  return spares_allocate(Spares, pages, system_allocate);
}

int heap_pages_release(void* base, uint64_t pages) {
  return spares_release(Spares, base, pages, system_release);
}

}  // namespace qorven
