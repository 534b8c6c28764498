// Prints the floating-point control state the entry starts with: MXCSR and
// the x87 control word, which every host hands over at their defaults.
#include <stdio.h>

#include <tavix/application.h>

extern "C" int32_t tavix_cpp_main(const tavix_api* api) {
  uint32_t mxcsr = 0;
  uint16_t x87_control = 0;
  __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
  __asm__ volatile("fnstcw %0" : "=m"(x87_control));
  char line[64];
  snprintf(line, sizeof line, "mxcsr 0x%04x x87 0x%04x\n", static_cast<unsigned>(mxcsr),
           static_cast<unsigned>(x87_control));
  api->text_write(line);
  return 0;
}
