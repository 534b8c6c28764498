// Where this tavix finds the rest of its SDK, from its own place: the same
// rule for a build tree (bin/ holds libqorven.so beside tavix) and for an
// install (bin/tavix, lib/libqorven.so); both keep the Windows host, the
// carrier stubs and the Wine scripts under lib/tavix/.
#ifndef TAVIX_TOOLS_TAVIX_SUPPORT_SDK_LAYOUT_H
#define TAVIX_TOOLS_TAVIX_SUPPORT_SDK_LAYOUT_H

#include <filesystem>

namespace tavix::cli {

class SdkLayout {
 public:
  // The SDK of the running tavix.
  static SdkLayout of_this_program();
  explicit SdkLayout(std::filesystem::path bin);

  const std::filesystem::path& bin() const { return bin_; }
  const std::filesystem::path& prefix() const { return prefix_; }

  // Each returns an existing file or folder, or throws Failure saying what
  // this SDK lacks and how to get it.
  std::filesystem::path host_library() const;  // libqorven.so
  std::filesystem::path windows_host() const;  // qorven.dll
  std::filesystem::path carrier_stub(bool graphical) const;
  std::filesystem::path wine_scripts() const;   // wine-prefix.sh and friends
  std::filesystem::path cmake_package() const;  // lib/cmake/Tavix

 private:
  std::filesystem::path bin_;
  std::filesystem::path prefix_;
};

}  // namespace tavix::cli

#endif
