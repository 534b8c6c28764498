// The layer's descriptors: 0 to 2 start as standard input and the console,
// every other one names an open file of the host's; dup and dup2 make
// several descriptors share one open file (its position and its handle).
#ifndef TAVIX_STDC_DESCRIPTOR_TABLE_H
#define TAVIX_STDC_DESCRIPTOR_TABLE_H

#include <stdint.h>

#include "layer.h"

namespace tavix::stdc {

// The host's streams need a seek between a write and a read that follows
// it, or the other way round; the layer puts it in when the direction turns.
enum class Transfer : uint8_t { kNone, kRead, kWrite };

struct OpenFile {
  tavix_handle handle;
  int flags;
  Transfer last;
  // A file to remove when the last descriptor closes (tmpfile), or null.
  char* remove_path;
  int references;
};

enum class DescriptorKind : uint8_t { kClosed, kInput, kConsole, kFile };

struct Descriptor {
  DescriptorKind kind;
  OpenFile* file;  // for kFile
};

// The descriptor `fd` if it is open, else null with errno EBADF.
Descriptor* open_descriptor(int fd);

// The open file behind `fd`, or null with errno EBADF (also for standard
// input and the console).
OpenFile* file_of(int fd);

// Whether standard input is read a whole buffer at a time (a pipe or a
// file) rather than a line at a time (what may be a terminal).
bool input_read_in_blocks();

// Puts the stream's direction to `next`, seeking where it turns.
void turn_to(OpenFile& file, Transfer next);

}  // namespace tavix::stdc

#endif
