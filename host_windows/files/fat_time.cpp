// Packs a local time into the FAT date (year-1980, month, day) and time
// (hour, minute, seconds/2) words.
#include "fat_time.h"

namespace qorven {

namespace {

constexpr uint16_t kFirstYear = 1980;
constexpr uint16_t kLastYear = 2107;

bool in_range(const LocalTime& t) {
  return t.year >= kFirstYear && t.year <= kLastYear && t.month >= 1 && t.month <= 12 &&
         t.day >= 1 && t.day <= 31 && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
}

}  // namespace

bool fat_date_time(const LocalTime& local, FatDateTime* fat) {
  if (!in_range(local))
    return false;
  fat->date =
      static_cast<uint16_t>(((local.year - kFirstYear) << 9) | (local.month << 5) | local.day);
  fat->time = static_cast<uint16_t>((local.hour << 11) | (local.minute << 5) | (local.second / 2));
  return true;
}

}  // namespace qorven
