// The host's last-error values as the C library's error numbers: the Linux
// host's error numbers (which differ from newlib's above 34) and the status
// values of the other host.
#include "error_numbers.h"

#include <gtest/gtest.h>

#include <tavix/tavix.h>

namespace {

struct Case {
  const char* what;
  uint64_t host_value;
  int expected;
};

class ErrorFromHost : public testing::TestWithParam<Case> {};

TEST_P(ErrorFromHost, GivesNewlibsNumber) {
  EXPECT_EQ(tavix::stdc::error_from_host(GetParam().host_value), GetParam().expected);
}

// newlib's own numbers, written out so that a slip in the names shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorFromHost,
    testing::Values(Case{"linux_no_entry", 2, 2}, Case{"linux_access", 13, 13},
                    Case{"linux_too_many_files", 24, 24}, Case{"linux_read_only", 30, 30},
                    Case{"linux_name_too_long", 36, 91}, Case{"linux_no_system_call", 38, 88},
                    Case{"linux_not_empty", 39, 90}, Case{"linux_loop", 40, 92},
                    Case{"linux_overflow", 75, 139}, Case{"linux_not_supported", 95, 95},
                    Case{"linux_unknown", 200, 5}, Case{"zero", 0, 5},
                    Case{"status_invalid", EFI_INVALID_PARAMETER, 22},
                    Case{"status_unsupported", EFI_UNSUPPORTED, 95},
                    Case{"status_too_long", EFI_BAD_BUFFER_SIZE, 91},
                    Case{"status_device", EFI_DEVICE_ERROR, 5},
                    Case{"status_write_protected", EFI_WRITE_PROTECTED, 30},
                    Case{"status_out_of_resources", EFI_OUT_OF_RESOURCES, 12},
                    Case{"status_volume_full", EFI_VOLUME_FULL, 28},
                    Case{"status_not_found", EFI_NOT_FOUND, 2},
                    Case{"status_access", EFI_ACCESS_DENIED, 13},
                    Case{"status_exists", EFI_ALREADY_STARTED, 17},
                    // A status whose low bits look like a known Linux number.
                    Case{"status_unknown", 0x8000000000000024ull, 5}),
    [](const testing::TestParamInfo<Case>& info) { return info.param.what; });

}  // namespace
