/* Writes a file of the given number of MiB through fwrite in 4 KiB records,
 * reads it back through fread, and removes it: stdio on files, as a ported
 * program does it. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kRecord = 4096 };

int main(int argc, char** argv) {
  long mebibytes = argc > 1 ? strtol(argv[1], NULL, 10) : 50;
  const char* name = "tavix-bench-file.bin";
  static char record[kRecord];
  memset(record, 'r', sizeof record);
  FILE* file = fopen(name, "wb");
  if (file == NULL)
    return 2;
  long records = mebibytes * (1024 * 1024 / kRecord);
  for (long i = 0; i < records; ++i)
    if (fwrite(record, 1, kRecord, file) != kRecord)
      return 3;
  fclose(file);
  file = fopen(name, "rb");
  if (file == NULL)
    return 4;
  long total = 0;
  size_t got;
  while ((got = fread(record, 1, kRecord, file)) != 0)
    total += (long)got;
  fclose(file);
  remove(name);
  return total == records * kRecord ? 0 : 5;
}
