/* An application with one Linux-only instruction outside its start-up, of
 * the kind PROBE_KIND names; the build check must refuse it. Never run. */
#include <tavix/application.h>

#define PROBE_SYSCALL 1
#define PROBE_INT80 2
#define PROBE_FS 3
#define PROBE_GS_THROUGH_POINTER 4
#define PROBE_SYSCALL_ADDRESS_TAKEN 5

__attribute__((noinline)) static long linux_only(void) {
  long value = 39;
#if PROBE_KIND == PROBE_SYSCALL
  __asm__ volatile("syscall" : "+a"(value) : : "rcx", "r11", "memory");
#elif PROBE_KIND == PROBE_INT80
  __asm__ volatile("int $0x80" : "+a"(value) : : "memory");
#elif PROBE_KIND == PROBE_FS
  __asm__ volatile("mov %%fs:0x28, %0" : "=r"(value));
#elif PROBE_KIND == PROBE_SYSCALL_ADDRESS_TAKEN
  __asm__ volatile("syscall" : "+a"(value) : : "rcx", "r11", "memory");
#else
  __asm__ volatile("mov %%gs:0x30, %0" : "=r"(value));
#endif
  return value;
}

#if PROBE_KIND == PROBE_GS_THROUGH_POINTER
/* Reached only through a pointer in data: no direct call names it. */
long (*const Reader)(void) = linux_only;
#endif

int32_t tavix_cpp_main(const tavix_api* api) {
  (void)api;
#if PROBE_KIND == PROBE_GS_THROUGH_POINTER
  long (*volatile reader)(void) = Reader;
  return (int32_t)reader();
#elif PROBE_KIND == PROBE_SYSCALL_ADDRESS_TAKEN
  /* The address is taken by code outside the start-up: no call names it. */
  long (*volatile reader)(void) = linux_only;
  return (int32_t)reader();
#else
  return (int32_t)linux_only();
#endif
}
