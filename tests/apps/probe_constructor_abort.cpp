// A static constructor aborts after an earlier one registered a destructor.
#include <stdlib.h>
#include <unistd.h>

#include <tavix/application.h>

namespace {

struct Witness {
  ~Witness() { write(1, "destructor ran\n", 15); }
};
Witness Witnessed __attribute__((init_priority(101)));

struct Aborter {
  Aborter() { abort(); }
} Aborting;

}  // namespace

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  api->text_write("main ran\n");
  return 0;
}
