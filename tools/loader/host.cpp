/*
 * Loads the host library, looks up the symbols it defines and starts an application's entry under
 * it. The constructor records the library's file name as the dynamic linker keeps it, and
 * export_address compares each symbol's origin with that name. run gets its two functions through
 * function, which turns a missing export into a LoadError, and sets the argument line before
 * TavixRun starts the entry.
 */
#include "host.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include <tavix/tavix_linux.h>

#include "load_error.h"

namespace tavix::load {

using tavix::elf::LoadError;

HostLibrary::HostLibrary(const std::string& path)
    : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr)
    throw LoadError(std::string("cannot load the host library: ") + dlerror());
  link_map* map = nullptr;
  if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr)
    throw LoadError(std::string("cannot inspect the host library: ") + dlerror());
  file_name_ = map->l_name;
}

uint64_t HostLibrary::export_address(std::string_view name) const {
  void* address = dlsym(handle_, std::string(name).c_str());
  Dl_info where{};
  // dlsym on a handle also searches the library's dependencies. dladdr tells which object the
  // address lies in, so a symbol found in a dependency gives 0.
  if (address == nullptr || dladdr(address, &where) == 0 || where.dli_fname == nullptr ||
      file_name_ != where.dli_fname)
    return 0;
  return reinterpret_cast<uint64_t>(address);
}

template <typename Function>
Function* HostLibrary::function(const char* name) const {
  uint64_t address = export_address(name);
  if (address == 0)
    throw LoadError(std::string("the host library does not export ") + name);
  return reinterpret_cast<Function*>(address);
}

int32_t HostLibrary::run(tavix_entry entry, const char* arguments) const {
  auto* set_arguments = function<decltype(tavix_linux_set_arguments)>("tavix_linux_set_arguments");
  auto* run_entry = function<decltype(TavixRun)>("TavixRun");
  set_arguments(arguments);
  // What an application's own start-up asks for by default.
  const tavix_descriptor descriptor = tavix_startup_descriptor(SERVICES_STARTUP);
  return run_entry(entry, &descriptor);
}

}  // namespace tavix::load
