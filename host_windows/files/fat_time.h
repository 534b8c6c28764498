// FAT directory date and time from a broken-down local time.
#pragma once

#include <cstdint>

namespace qorven {

struct LocalTime {
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
};

struct FatDateTime {
  uint16_t date;
  uint16_t time;
};

// False when the time has no FAT form: a year outside 1980..2107 or a field
// out of its range.
bool fat_date_time(const LocalTime& local, FatDateTime* fat);

}  // namespace qorven
