#include "sdk_layout.h"

#include <string>

#include "failure.h"
#include "packer.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWindowsHostHint =
    "this SDK has no Windows host (qorven.dll): it was built without mingw-w64 "
    "(apt-get install g++-mingw-w64-x86-64, then build and install it again)";

fs::path existing(const fs::path& path, const std::string& missing) {
  std::error_code error;
  if (!fs::exists(path, error))
    throw Failure(missing);
  return path;
}

}  // namespace

SdkLayout SdkLayout::of_this_program() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error)
    throw Failure("cannot tell where this tavix is installed: " + error.message());
  return SdkLayout(self.parent_path());
}

SdkLayout::SdkLayout(fs::path bin) : bin_(std::move(bin)), prefix_(bin_.parent_path()) {}

fs::path SdkLayout::host_library() const {
  std::error_code error;
  fs::path beside = bin_ / "libqorven.so";
  if (fs::exists(beside, error))
    return beside;
  return existing(prefix_ / "lib" / "libqorven.so",
                  "this SDK has no Linux host: no libqorven.so in " + (prefix_ / "lib").string());
}

fs::path SdkLayout::windows_host() const {
  return existing(prefix_ / "lib" / "tavix" / "windows" / "qorven.dll", kWindowsHostHint);
}

fs::path SdkLayout::carrier_stub(bool graphical) const {
  return existing(tavix::pack::carrier_stub_for(bin_, graphical),
                  "this SDK has no Windows carrier stubs: it was built without mingw-w64 "
                  "(apt-get install g++-mingw-w64-x86-64, then build and install it again)");
}

fs::path SdkLayout::wine_scripts() const {
  return existing(prefix_ / "lib" / "tavix" / "wine",
                  "this SDK lacks its Wine scripts in " + (prefix_ / "lib/tavix/wine").string());
}

fs::path SdkLayout::cmake_package() const {
  return existing(prefix_ / "lib" / "cmake" / "Tavix" / "TavixConfig.cmake",
                  "this tavix is not an installed SDK (no lib/cmake/Tavix beside it): "
                  "install it with cmake --install BUILD --prefix PREFIX")
      .parent_path();
}

}  // namespace tavix::cli
