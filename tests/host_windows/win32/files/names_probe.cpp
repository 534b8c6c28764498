// names_probe DIR create|list: creates files with names that are not ASCII
// in DIR through the slots, or lists DIR back through both listings, one
// name a line in hexadecimal UTF-8.
#include <cstdio>
#include <cstring>
#include <string>

#include "files_report.h"
#include "files_slots.h"

namespace qorven {

void files_report(const char* text) {
  std::printf("report: %s", text);
}

}  // namespace qorven

namespace {

// UTF-8 sequences of two, three and four bytes; the four-byte one needs a surrogate pair in
// UTF-16.
const char* const kNames[] = {"caf\xC3\xA9", "\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x98\x80"};

// Without the cast, a signed char such as 0xC3 would print as ffffffc3.
void print_hex(const char* form, const char* name) {
  std::printf("%s", form);
  for (const char* c = name; *c != 0; ++c)
    std::printf(" %02x", static_cast<unsigned char>(*c));
  std::printf("\n");
}

// Each file holds its own name as content, so its size is the name's byte count, which list
// checks: "caf\xC3\xA9" gives 5.
int create(const std::string& dir) {
  for (const char* name : kNames) {
    const std::string path = dir + "/" + name;
    const tavix_handle file = qorven::fs_open(path.c_str(), "w");
    // The close is checked as well, because buffered bytes may reach the file only then.
    if (file == 0 || qorven::fs_write(name, 1, std::strlen(name), file) != std::strlen(name) ||
        qorven::fs_close(file) != 0) {
      std::printf("cannot create %s: 0x%llx\n", path.c_str(),
                  static_cast<unsigned long long>(qorven::fs_last_error()));
      return 1;
    }
  }
  return 0;
}

// One page of eight entries is enough for the three names that create makes.
int list(const std::string& dir) {
  path_entry entries[8];
  uint32_t count = 0;
  if (qorven::fs_read_dir_batch(dir.c_str(), 0, entries, 8, &count) != EFI_SUCCESS)
    return 1;
  for (uint32_t i = 0; i < count; ++i)
    print_hex("batch", entries[i].name);
  path_entry_long long_entries[8];
  if (qorven::fs_read_dir_batch_long(dir.c_str(), 0, long_entries, 8, &count) != EFI_SUCCESS)
    return 1;
  for (uint32_t i = 0; i < count; ++i)
    print_hex("long", long_entries[i].name);
  // fs_readdir takes no path and lists the current directory. The change comes after the batch
  // listings because a relative `dir` would no longer resolve.
  if (qorven::fs_chdir(dir.c_str()) != 0)
    return 1;
  path_entry entry;
  for (int32_t index = 0; qorven::fs_readdir(index, &entry) == 1; ++index)
    print_hex("readdir", entry.name);
  for (const char* name : kNames) {
    if (qorven::fs_stat_path(name, &entry) != EFI_SUCCESS || entry.size != std::strlen(name))
      return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3)
    return 2;
  const std::string verb = argv[2];
  // Exits with 2 for wrong usage, 1 for a failed step and 0 for success.
  return verb == "create" ? create(argv[1]) : verb == "list" ? list(argv[1]) : 2;
}
