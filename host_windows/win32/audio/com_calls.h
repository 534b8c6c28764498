// The three COM calls the audio worker makes, from ole32 loaded by the
// worker itself: linked into the DLL, ole32 and what it pulls in (combase,
// rpcrt4) would be loaded and started on the application's thread before
// TavixRun even begins, also in a run that never plays a sound.
#pragma once

#include <windows.h>

namespace qorven {

struct ComCalls {
  HRESULT(WINAPI* initialize)(void* reserved, DWORD concurrency);
  HRESULT(WINAPI* create_instance)
  (REFCLSID class_id, IUnknown* outer, DWORD context, REFIID iid, void** object);
  void(WINAPI* uninitialize)();
};

// Loads ole32 from the system folder on first use and keeps it for the
// process. Null, with the system's error code set, when that fails.
const ComCalls* com_calls();

}  // namespace qorven
