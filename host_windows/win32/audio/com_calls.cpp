#include "com_calls.h"

namespace qorven {
namespace {

template <class Function>
bool find(HMODULE library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(library, name)));
  return function != nullptr;
}

bool load(ComCalls& calls) {
  const HMODULE ole32 = LoadLibraryExW(L"ole32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  return ole32 != nullptr && find(ole32, "CoInitializeEx", calls.initialize) &&
         find(ole32, "CoCreateInstance", calls.create_instance) &&
         find(ole32, "CoUninitialize", calls.uninitialize);
}

}  // namespace

const ComCalls* com_calls() {
  // One worker at a time: audio_open joins the previous one before it starts
  // the next, so the first load needs no lock of its own.
  static ComCalls calls{};
  static bool loaded = false;
  if (!loaded)
    loaded = load(calls);
  return loaded ? &calls : nullptr;
}

}  // namespace qorven
