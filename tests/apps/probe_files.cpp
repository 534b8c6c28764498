// Drives the file and path slots through one fixed script in the current
// directory and prints every result as "tag: value", so that the same file
// run under both hosts can be compared line by line.
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <tavix/application.h>

namespace {

// Walks the host's file slots through phases that build on each other, printing results through
// line. handles creates d and d/a.txt, paths turns that into d/b.txt and d/c.txt, listings reads
// the two back, and removal takes them and d away again, so the order of the calls in
// tavix_cpp_main matters. drives needs no files. The "leftover" argument replaces the whole script
// with a run that ends with files still open. Values that differ between hosts or runs, such as
// handles, dates and capacities, are printed only as zero or nonzero.
const tavix_api* Api = nullptr;

// Declared apart from its definition because GCC takes the format attribute on a declaration; with
// it the compiler checks the values against the format string.
void line(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

void line(const char* tag, const char* format, ...) {
  char text[400];
  int used = snprintf(text, sizeof text, "%s: ", tag);
  va_list values;
  va_start(values, format);
  // The values go in behind the tag, in the space it left; longer text is cut at 399 characters.
  vsnprintf(text + used, sizeof text - static_cast<size_t>(used), format, values);
  va_end(values);
  // The newline is added only if there is room: with 399 characters in text the bound is 0 and
  // nothing is appended.
  strncat(text, "\n", sizeof text - strlen(text) - 1);
  Api->text_write(text);
}

unsigned long long last_error() {
  return static_cast<unsigned long long>(Api->fs_last_error());
}

// Sets up a file for later steps without printing anything, so its own results do not show in the
// comparison.
void write_file(const char* path, const char* text) {
  const tavix_handle file = Api->fs_open(path, "wb");
  Api->fs_write(text, 1, strlen(text), file);
  Api->fs_close(file);
}

// Compares the text at the very start of each element. listings also sorts path_entry records with
// it, which requires name to stay their first member.
int compare_names(const void* a, const void* b) {
  return strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// The names of a listing in sorted order: the hosts' orders are the
// systems' own.
void sorted_names(const char* tag, char (*names)[256], uint32_t count) {
  qsort(names, count, sizeof names[0], compare_names);
  char text[300] = "";
  for (uint32_t i = 0; i < count; ++i) {
    strncat(text, names[i], sizeof text - strlen(text) - 2);
    strncat(text, " ", sizeof text - strlen(text) - 1);
  }
  line(tag, "%u [%s]", count, text);
}

void handles() {
  line("mkdir", "%d", Api->fs_mkdir("d"));
  line("mkdir.existing", "%d", Api->fs_mkdir("d"));
  // The error is read straight after the call it belongs to, before another slot can replace it.
  line("mkdir.existing.last_error", "0x%llx", last_error());
  line("make_dir_status.existing", "0x%llx",
       static_cast<unsigned long long>(Api->fs_make_dir_status("d")));
  tavix_handle file = Api->fs_open("d/a.txt", "wb");
  line("open.write", "%d", file != 0);
  line("write", "%llu", static_cast<unsigned long long>(Api->fs_write("hello\n", 1, 6, file)));
  line("tell", "%lld", static_cast<long long>(Api->fs_tell(file)));
  // The seventh byte: the file now holds "hello\n!", the contents the reads below work on.
  line("putchar", "%d", Api->fs_putchar('!', file));
  line("flush", "%d", Api->fs_flush(0));
  line("close", "%d", Api->fs_close(file));
  line("close.last_error", "0x%llx", last_error());
  // Closes the same handle a second time on purpose, to show how a stale handle is answered.
  line("close.again", "%d", Api->fs_close(file));
  line("close.again.last_error", "0x%llx", last_error());
  line("open.missing", "%d", Api->fs_open("d/missing", "rb") != 0);
  line("open.missing.last_error", "0x%llx", last_error());

  tavix_handle reader = 0;
  line("open_flags.read", "0x%llx",
       static_cast<unsigned long long>(Api->fs_open_flags("d/a.txt", FS_OPEN_READ, &reader)));
  uint32_t items[10];
  // Seven bytes hold one whole 4-byte item and three left over, so a request for ten items runs
  // into the end; the eof and error lines then show the state this leaves.
  line("read.items", "%llu", static_cast<unsigned long long>(Api->fs_read(items, 4, 10, reader)));
  line("eof", "%d", Api->fs_eof(reader));
  line("error", "%d", Api->fs_error(reader));
  line("getchar.end", "%d", Api->fs_getchar(reader));
  line("seek.start", "%d", Api->fs_seek(reader, 0, 0));
  line("getchar", "%d", Api->fs_getchar(reader));
  line("seek.end", "%d", Api->fs_seek(reader, 0, 2));
  line("tell.end", "%lld", static_cast<long long>(Api->fs_tell(reader)));
  // Origins 0 and 2 were used above for the start and the end; 3 shows how an origin outside that
  // set is answered.
  line("seek.origin3", "%d", Api->fs_seek(reader, 0, 3));
  line("seek.origin3.last_error", "0x%llx", last_error());
  line("close.reader", "%d", Api->fs_close(reader));
  // Starts at 1 so that the line below shows whether a refused open overwrites the caller's
  // handle.
  tavix_handle refused = 1;
  const tavix_status exclusive = Api->fs_open_flags("d/a.txt", 0x0E, &refused);
  line("open_flags.exclusive", "0x%llx %llu", static_cast<unsigned long long>(exclusive),
       static_cast<unsigned long long>(refused));
  line("open_flags.unknown_bit", "0x%llx",
       static_cast<unsigned long long>(Api->fs_open_flags("d/a.txt", 0x40, &refused)));
  line("open_flags.missing", "0x%llx",
       static_cast<unsigned long long>(Api->fs_open_flags("d/none", FS_OPEN_READ, &refused)));
}

void paths() {
  line("rename", "%d", Api->fs_rename("d/a.txt", "d/b.txt"));
  write_file("d/c.txt", "c");
  line("rename.onto_existing", "%d", Api->fs_rename("d/b.txt", "d/c.txt"));
  line("rename.missing", "%d", Api->fs_rename("d/none", "d/x"));
  line("rename.missing.last_error", "0x%llx", last_error());
  // Writes d/b.txt anew whether or not the rename onto d/c.txt worked, so both hosts continue with
  // the same two files and a 7-byte d/b.txt.
  write_file("d/b.txt", "hello\n!");
  path_entry entry;
  tavix_status status = Api->fs_stat_path("d/b.txt", &entry);
  line("stat.file", "0x%llx size %u directory %u name [%s] dated %d",
       static_cast<unsigned long long>(status), entry.size, entry.directory, entry.name,
       entry.date != 0);
  status = Api->fs_stat_path("d", &entry);
  line("stat.directory", "0x%llx size %u directory %u", static_cast<unsigned long long>(status),
       entry.size, entry.directory);
  line("stat.missing", "0x%llx",
       static_cast<unsigned long long>(Api->fs_stat_path("d/none", &entry)));
  line("stat.null_entry", "0x%llx",
       static_cast<unsigned long long>(Api->fs_stat_path("d", nullptr)));
}

void listings() {
  path_entry page[64];
  uint32_t count = 99;
  tavix_status status = Api->fs_read_dir_batch("d", 0, page, 64, &count);
  // The names are copied into plain 256-byte rows, the shape sorted_names can reorder.
  char names[64][256];
  for (uint32_t i = 0; i < count; ++i)
    strcpy(names[i], page[i].name);
  line("batch.status", "0x%llx", static_cast<unsigned long long>(status));
  sorted_names("batch.names", names, count);
  // Starts one entry in. Only the count is printed, since which name is skipped depends on the
  // host's order.
  status = Api->fs_read_dir_batch("d", 1, page, 64, &count);
  line("batch.first1", "0x%llx %u", static_cast<unsigned long long>(status), count);
  status = Api->fs_read_dir_batch("d", 0, page, 0, &count);
  line("batch.capacity0", "0x%llx %u", static_cast<unsigned long long>(status), count);
  status = Api->fs_read_dir_batch("d/b.txt", 0, page, 4, &count);
  line("batch.file", "0x%llx", static_cast<unsigned long long>(status));
  static path_entry_long long_page[4];
  status = Api->fs_read_dir_batch_long("d", 0, long_page, 4, &count);
  line("batch_long", "0x%llx %u", static_cast<unsigned long long>(status), count);

  // fs_readdir takes an index but no path, so the folder has to become the current one first.
  line("chdir", "%d", Api->fs_chdir("d"));
  static path_entry listed[64];
  uint32_t count_listed = 0;
  // Each index is asked for until the answer is not 1 or the array is full. With two files,
  // indexes 0 and 1 succeed and index 2 ends the loop, leaving count_listed at 2.
  while (count_listed < 64 &&
         Api->fs_readdir(static_cast<int32_t>(count_listed), &listed[count_listed]) == 1)
    ++count_listed;
  // Must come before any other file slot is called, as it shows the error of the call that ended
  // the loop.
  line("readdir.end.last_error", "0x%llx", last_error());
  // By name, so that the systems' orders do not show.
  qsort(listed, count_listed, sizeof listed[0], compare_names);
  line("readdir.count", "%u", count_listed);
  for (uint32_t i = 0; i < count_listed; ++i)
    line("readdir.entry", "%s size %u directory %u dated %d", listed[i].name, listed[i].size,
         listed[i].directory, listed[i].date != 0);
  line("readdir.null_entry", "%d", Api->fs_readdir(0, nullptr));
  line("readdir.null_entry.last_error", "0x%llx", last_error());
  // The later phases name their paths from the parent folder, so this step has to undo the chdir.
  line("chdir.back", "%d", Api->fs_chdir(".."));
}

void removal() {
  line("remove", "%d", Api->fs_remove("d/b.txt"));
  line("remove.again", "%d", Api->fs_remove("d/b.txt"));
  line("remove.again.last_error", "0x%llx", last_error());
  line("remove.c", "%d", Api->fs_remove("d/c.txt"));
  line("mkdir.e", "%d", Api->fs_mkdir("d/e"));
  line("remove.directory", "%d", Api->fs_remove("d/e"));
  // The result is ignored: whether or not fs_remove took the directory, d/e must be gone before d
  // itself can be removed as an empty folder.
  Api->fs_rmdir("d/e");
  line("rmdir", "%d", Api->fs_rmdir("d"));
}

void drives() {
  line("volume_count", "%u", Api->volume_count);
  drive_record record;
  // If drive_info fills nothing, the line below prints from zeros and not from leftover stack
  // bytes.
  memset(&record, 0, sizeof record);
  const int32_t filled = Api->drive_info(0, &record);
  line("drive_info.0", "%d letter %c kind [%s] current %u capacity %d", filled, record.letter,
       record.kind, record.current, record.capacity != 0);
  // Volumes are numbered from 0, so volume_count is the first index past the end.
  line("drive_info.beyond", "%d", Api->drive_info(Api->volume_count, &record));
  // The disk slots may be null and must be tested before use. Only disk_read is looked at, so the
  // three are taken to be present or absent together.
  if (Api->disk_read == nullptr) {
    line("disk_slots", "absent");
  } else {
    line("disk_slots", "0x%llx 0x%llx 0x%llx", static_cast<unsigned long long>(Api->disk_read()),
         static_cast<unsigned long long>(Api->disk_write()),
         static_cast<unsigned long long>(Api->disk_flush()));
  }
}

// Leaves five files open, one of them with bytes a full device refused:
// the host closes them at the end, and says so for the one that fails.
int32_t leave_files_open() {
  static const char* const kNames[] = {"left0", "left1", "left2", "left3"};
  for (const char* name : kNames) {
    const tavix_handle file = Api->fs_open(name, "wb");
    Api->fs_write(name, 1, strlen(name), file);
  }
  // Linux's /dev/full can be opened, but writes to it fail for lack of space.
  const tavix_handle full = Api->fs_open("/dev/full", "wb");
  Api->fs_putchar('x', full);
  line("flush.full", "%d", Api->fs_flush(full));
  // A status of its own, apart from the 0 of the full script.
  return 3;
}

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  Api = api;
  if (strcmp(api->arguments, "leftover") == 0)
    return leave_files_open();
  handles();
  paths();
  listings();
  removal();
  drives();
  return 0;
}
