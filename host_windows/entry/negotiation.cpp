/*
 * Words the reports that tell an application's author why a launch descriptor was refused; the
 * decision itself is not made here. A fixed failure line goes first, then one account of the
 * descriptor chosen by whether it is null, too short or long enough to compare field by field, and
 * last a line for a missing entry. Each text goes straight to the caller's report function, and
 * nothing is kept between calls.
 */
#include "negotiation.h"

#include <cstdio>

namespace qorven {
namespace {

// Held as unsigned because both pass through the variadic snprintf, where an argument must match
// its %u.
constexpr unsigned kVersionMajor = kDescriptorVersionMajor;
constexpr unsigned kVersionMinor = kDescriptorVersionMinor;

// The text lives on this stack frame, so `report` must finish with the pointer before it returns.
// A longer text is cut to 511 characters and its NUL.
template <typename... Values>
void report_formatted(HostReportFunction report, const char* format, Values... values) {
  char text[kHostReportBytes];
  std::snprintf(text, sizeof text, format, values...);
  report(text);
}

void report_descriptor_size(HostReportFunction report, const char* state, uint32_t size,
                            uint64_t offered) {
  report_formatted(report,
                   "TAVIX Windows: required descriptor %s (size %u); expected size %u.\n"
                   "available runtime %u.%u, API %u / %llu bytes, services 0x%llx.\n",
                   state, size, kDescriptorSize, kVersionMajor, kVersionMinor, TAVIX_API_LEVEL,
                   static_cast<unsigned long long>(TAVIX_API_SIZE),
                   static_cast<unsigned long long>(offered));
}

void report_requirements(HostReportFunction report, const tavix_descriptor& descriptor,
                         uint64_t offered) {
  report_formatted(report,
                   "TAVIX Windows: required runtime %u.%u, requirement size %u, API %llu / %llu "
                   "bytes, services 0x%llx;\n"
                   "available runtime %u.%u, requirement size %u, API %u / %llu bytes, services "
                   "0x%llx.\n",
                   unsigned{descriptor.version_major}, unsigned{descriptor.version_minor},
                   descriptor.size, static_cast<unsigned long long>(descriptor.api_level),
                   static_cast<unsigned long long>(descriptor.api_bytes),
                   static_cast<unsigned long long>(descriptor.services), kVersionMajor,
                   kVersionMinor, kDescriptorSize, TAVIX_API_LEVEL,
                   static_cast<unsigned long long>(TAVIX_API_SIZE),
                   static_cast<unsigned long long>(offered));
}

void report_descriptor(HostReportFunction report, const tavix_descriptor* descriptor,
                       uint64_t offered) {
  if (descriptor == nullptr) {
    report_descriptor_size(report, "NULL", 0, offered);
    return;
  }
  // A descriptor below the expected size may end before its later fields, so only its size is
  // printed and the fields are left unread.
  const uint32_t size = descriptor_size(descriptor);
  if (size < kDescriptorSize) {
    report_descriptor_size(report, "truncated", size, offered);
    return;
  }
  // Extra to the comparison that follows, and given only at exactly the expected size; a larger
  // descriptor goes straight to the comparison.
  if (size == kDescriptorSize && (descriptor->services & SERVICE_PARALLEL_THREADS) != 0)
    report("TAVIX Windows: parallel threads required but unavailable.\n");
  report_requirements(report, *descriptor, offered);
}

}  // namespace

void negotiation_report_refusal(bool entry_present, const tavix_descriptor* descriptor,
                                uint64_t offered, HostReportFunction report) {
  report("TAVIX Windows: runtime negotiation failed.\n");
  report_descriptor(report, descriptor, offered);
  // Checked whatever the descriptor's state, so one refusal can name both faults.
  if (!entry_present)
    report("TAVIX Windows: application entry is NULL.\n");
}

}  // namespace qorven
