// The trace of a run: one line per slot call, in the order the calls
// return, with the calling thread's handle, the arguments and the result
// in readable form ("[1] fs_open("save.dat", "rb") = 0x556e2cb40320").
#ifndef TAVIX_TOOLS_CAPTURE_SLOT_TRACE_H
#define TAVIX_TOOLS_CAPTURE_SLOT_TRACE_H

#include <cstdint>

#include <tavix/tavix.h>

#include "capture_folder.h"

namespace tavix::capture {

class SlotTrace {
 public:
  // Lines go to out; host's thread_self names the calling thread. One
  // trace at a time.
  SlotTrace(OutputFile& out, const tavix_api& host, uint32_t families);
  ~SlotTrace();
  SlotTrace(const SlotTrace&) = delete;
  SlotTrace& operator=(const SlotTrace&) = delete;

  // Wraps every function slot of the chosen families that table holds,
  // around what it holds now.
  void install(tavix_api& table);

 private:
  uint32_t families_;
};

}  // namespace tavix::capture

#endif
