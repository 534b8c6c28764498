// tavix_error_kind_of reads a Linux error number and the Windows status
// value for the same failure as the same kind.
#include <gtest/gtest.h>
#include <tavix/tavix.h>

namespace {

struct Case {
  uint64_t linux_number;
  uint64_t windows_status;
  tavix_error_kind kind;
};

constexpr Case kCases[] = {
    {0, EFI_SUCCESS, TAVIX_ERROR_NONE},
    {2, EFI_NOT_FOUND, TAVIX_ERROR_NOT_FOUND},
    {20, EFI_NOT_FOUND, TAVIX_ERROR_NOT_FOUND},
    {13, EFI_ACCESS_DENIED, TAVIX_ERROR_ACCESS_DENIED},
    {30, EFI_WRITE_PROTECTED, TAVIX_ERROR_ACCESS_DENIED},
    {17, EFI_ALREADY_STARTED, TAVIX_ERROR_EXISTS},
    {28, EFI_VOLUME_FULL, TAVIX_ERROR_NO_SPACE},
    {24, EFI_OUT_OF_RESOURCES, TAVIX_ERROR_NO_RESOURCES},
    {9, EFI_INVALID_PARAMETER, TAVIX_ERROR_INVALID},
    {5, EFI_DEVICE_ERROR, TAVIX_ERROR_OTHER},
};

TEST(ErrorKind, BothHostsValuesForOneFailureReadAlike) {
  for (const Case& c : kCases) {
    EXPECT_EQ(tavix_error_kind_of(c.linux_number), c.kind) << c.linux_number;
    EXPECT_EQ(tavix_error_kind_of(c.windows_status), c.kind) << std::hex << c.windows_status;
  }
}

// A status's low bits are not error numbers: only bit 63 set makes them one.
TEST(ErrorKind, StatusCodesAreNotReadAsErrorNumbers) {
  EXPECT_EQ(tavix_error_kind_of(EFI_NOT_FOUND & ~(1ull << 63)), TAVIX_ERROR_OTHER);
  EXPECT_EQ(tavix_error_kind_of(EFI_UNSUPPORTED), TAVIX_ERROR_OTHER);
  EXPECT_TRUE(tavix_error_is_not_found(EFI_NOT_FOUND));
  EXPECT_FALSE(tavix_error_is_not_found(EFI_ACCESS_DENIED));
}

}  // namespace
