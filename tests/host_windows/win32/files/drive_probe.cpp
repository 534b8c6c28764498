// Prints what the volume walk found, one line a drive index, after changing
// to the directory given as the first argument (if any).
#include <windows.h>

#include <cstdio>

#include "drives.h"
#include "files_report.h"
#include "files_slots.h"
#include "volumes.h"

namespace qorven {

void files_report(const char* text) {
  std::printf("report: %s", text);
}

}  // namespace qorven

int wmain(int argc, wchar_t** argv) {
  using namespace qorven;
  volumes_walk();
  if (argc > 1 && !SetCurrentDirectoryW(argv[1])) {
    std::printf("cannot change to the directory: %lu\n", GetLastError());
    return 1;
  }
  std::printf("volume_count %u\n", DriveCount);
  drive_record record;
  for (uint32_t index = 0; drive_info(index, &record) == 1; ++index) {
    std::printf("%u %c %s writable %u current %u reserved %u capacity %llu\n", index, record.letter,
                record.kind, record.writable, record.current, record.reserved,
                static_cast<unsigned long long>(record.capacity));
  }
  std::printf("drive_info(volume_count) 0, null record %d\n", drive_info(0, nullptr));
  return 0;
}
