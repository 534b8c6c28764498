#include "host_common/negotiation.h"

#include <cstddef>

namespace qorven {

// Through a pointer to the field alone, so that no check of the sanitizers
// (or the compiler) takes the whole record to be there.
uint32_t descriptor_size(const tavix_descriptor* descriptor) {
  static_assert(offsetof(tavix_descriptor, size) == 0);
  return *reinterpret_cast<const volatile uint32_t*>(descriptor);
}

void negotiation_fill_table(tavix_api& api) {
  api.size = TAVIX_API_SIZE;
  api.api_level = TAVIX_API_LEVEL;
  api.display_width = TAVIX_DISPLAY_WIDTH;
  api.display_height = TAVIX_DISPLAY_HEIGHT;
}

Refusal negotiation_refusal(bool entry_present, const tavix_descriptor* descriptor,
                            uint64_t offered) {
  if (!entry_present)
    return Refusal::no_entry;
  if (descriptor == nullptr)
    return Refusal::no_descriptor;
  if (descriptor_size(descriptor) != kDescriptorSize)
    return Refusal::size;
  // Field by field, each read only once the tests before it passed.
  const volatile tavix_descriptor* fields = descriptor;
  if (fields->version_major != kDescriptorVersionMajor)
    return Refusal::version_major;
  if (fields->version_minor != kDescriptorVersionMinor)
    return Refusal::version_minor;
  if (fields->api_bytes > TAVIX_API_SIZE)
    return Refusal::api_bytes;
  if (fields->api_level > TAVIX_API_LEVEL)
    return Refusal::api_level;
  const uint64_t required = fields->services;
  if ((required & offered) != required)
    return Refusal::services;
  return Refusal::none;
}

}  // namespace qorven
