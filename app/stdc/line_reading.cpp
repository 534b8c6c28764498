// getline and getdelim under their POSIX names.
#include <stdio.h>

extern "C" {

ssize_t getdelim(char** line, size_t* capacity, int delimiter, FILE* stream) {
  return __getdelim(line, capacity, delimiter, stream);
}

ssize_t getline(char** line, size_t* capacity, FILE* stream) {
  return __getline(line, capacity, stream);
}

}  // extern "C"
