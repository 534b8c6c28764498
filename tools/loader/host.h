// The real host library, loaded with dlopen, and a run under it.
#ifndef TAVIX_TOOLS_LOADER_HOST_H
#define TAVIX_TOOLS_LOADER_HOST_H

#include <cstdint>
#include <string>
#include <string_view>

#include <tavix/tavix.h>

namespace tavix::load {

class HostLibrary {
 public:
  // Stays loaded for the rest of the process, as a needed library would.
  explicit HostLibrary(const std::string& path);

  // The address of a symbol the host library itself defines, or 0: what
  // its own dependencies (glibc, SDL) export is not for the application.
  uint64_t export_address(std::string_view name) const;

  // Serves `arguments` as the argument line and runs `entry` under TavixRun
  // with the start-up requirements; the exit code.
  int32_t run(tavix_entry entry, const char* arguments) const;

 private:
  template <typename Function>
  Function* function(const char* name) const;

  void* handle_;
  std::string file_name_;  // as the dynamic linker records it
};

}  // namespace tavix::load

#endif
