// tavix doctor: what this machine has and lacks for each command, with the
// Debian package that brings what is missing. Exit status 1 when something
// a command cannot do without is missing; what tavix stands in for (a
// display, a sound device) or needs only to build the SDK itself is
// reported without failing.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "commands.h"
#include "failure.h"
#include "machine.h"
#include "process.h"
#include "sdk_layout.h"

namespace tavix::cli {
namespace {

struct Check {
  const char* what;
  const char* needed_by;
  std::string remedy;  // the package to install, or what happens without it
  bool required;
  std::function<bool()> present;
};

bool on_path(const char* program) {
  return find_on_path(program).has_value();
}

bool loads(const char* library) {
  void* handle = dlopen(library, RTLD_LAZY | RTLD_LOCAL);
  if (handle != nullptr)
    dlclose(handle);
  return handle != nullptr;
}

// Whether this SDK has the parts find asks for.
bool sdk_has(const std::function<void(const SdkLayout&)>& find) {
  try {
    find(SdkLayout::of_this_program());
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// What happens without a display, and why there is none when DISPLAY
// names a server that does not answer.
std::string without_display() {
  const char* name = std::getenv("DISPLAY");
  std::string reason =
      name != nullptr && *name != '\0' ? std::string("DISPLAY ") + name + " does not answer; " : "";
  return reason + "Linux runs draw unseen, Windows runs get a private Xvfb";
}

std::vector<Check> checks() {
  const bool display = has_display();
  return {
      {"CMake", "new, build, watch", "apt-get install cmake", true,
       [] { return on_path("cmake"); }},
      {"C and C++ compilers (GCC)", "build, watch", "apt-get install g++", true,
       [] { return on_path("gcc") && on_path("g++"); }},
      {"Ninja", "build, watch (faster builds)", "apt-get install ninja-build", false,
       [] { return on_path("ninja"); }},
      {"SDL2", "run (the Linux host)", "apt-get install libsdl2-2.0-0", true,
       [] { return loads("libSDL2-2.0.so.0"); }},
      {"the Linux host (libqorven.so)", "run", "build and install the SDK again", true,
       [] { return sdk_has([](const SdkLayout& sdk) { sdk.host_library(); }); }},
      {"the CMake package", "build, watch", "cmake --install BUILD --prefix PREFIX", true,
       [] { return sdk_has([](const SdkLayout& sdk) { sdk.cmake_package(); }); }},
      {"the Windows host (qorven.dll) and carrier stubs", "run --windows, pack, bundle --windows",
       "build the SDK where mingw-w64 is installed", true,
       [] {
         return sdk_has([](const SdkLayout& sdk) {
           sdk.windows_host();
           sdk.carrier_stub(false);
           sdk.carrier_stub(true);
         });
       }},
      {"Wine", "run --windows", "apt-get install wine wine64", true,
       [] { return on_path("wine"); }},
      {"an X display", "run (a window to see)", without_display(), false,
       [display] { return display; }},
      {"Xvfb", "run --windows without a display", "apt-get install xvfb", !display,
       [] { return on_path("Xvfb"); }},
      {"a sound device", "run (audio)",
       "none: the Linux host offers no audio; Windows runs use ALSA's null device", false,
       has_sound_device},
      {"mingw-w64", "building the SDK's Windows host", "apt-get install g++-mingw-w64-x86-64",
       false, [] { return on_path("x86_64-w64-mingw32-g++-posix"); }},
  };
}

int doctor() {
  int status = 0;
  for (const Check& check : checks()) {
    bool present = check.present();
    const char* state = present ? "ok" : check.required ? "MISSING" : "absent";
    std::printf("%-8s %-48s for %s", state, check.what, check.needed_by);
    if (!present)
      std::printf(": %s", check.remedy.c_str());
    std::printf("\n");
    if (!present && check.required)
      status = 1;
  }
  return status;
}

}  // namespace

void add_doctor_command(CommandLine& line) {
  line.add("doctor", "What this machine has and lacks for each command, and what to install",
           [] { return doctor(); });
}

}  // namespace tavix::cli
