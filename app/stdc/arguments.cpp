// The argument vector of a ported program.
#include "arguments.h"

#include <stdlib.h>
#include <string.h>

#include "command_line.h"
#include "process_start.h"
#include "runtime.h"

namespace {

char ProgramName[] = "program";

void* allocated(size_t size) {
  void* block = malloc(size);
  if (block == nullptr)
    tavix::app::fail("C++ runtime: out of memory for the arguments\n");
  return block;
}

}  // namespace

extern "C" char** tavix_stdc_arguments(const char* line, int* count) {
  // A Linux process start already has its vector, so line is not read and nothing is allocated.
  if (tavix_process_start_record != nullptr) {
    *count = tavix_process_start_record->argument_count;
    return tavix_process_start_record->arguments;
  }
  size_t length = strlen(line);
  // Arguments need a separator between them, so 5 characters such as "a b c" hold at most 5 / 2 +
  // 1 = 3.
  size_t capacity = length / 2 + 1;
  auto* storage = static_cast<char*>(allocated(length + 1));
  // The two extra slots are for the program name in front and the null at the end.
  auto* vector = static_cast<char**>(allocated((capacity + 2) * sizeof(char*)));
  vector[0] = ProgramName;
  size_t split = tavix::stdc::split_command_line(line, storage, vector + 1, capacity);
  vector[split + 1] = nullptr;
  *count = static_cast<int>(split + 1);
  return vector;
}
