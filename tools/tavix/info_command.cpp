// tavix info APP: what an application file or packed program is, what it
// asks of a host and whether this machine's hosts offer that, its size and
// symbols, and a packed program's carrier fields.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <tavix/tavix.h>

#include "application_file.h"
#include "commands.h"
#include "elf_file.h"
#include "failure.h"
#include "load_error.h"
#include "machine.h"
#include "process.h"
#include "static_symbol.h"

namespace tavix::cli {
namespace {

struct InfoOptions {
  std::string application;
};

struct Service {
  uint64_t bit;
  const char* name;
};

// The rows give both the names and the order of the printed lines. A bit without a row gets no
// name and no line of its own; it shows only in the hexadecimal mask printed beside the names.
constexpr Service kServices[] = {
    {SERVICE_BASE_0, "base bit 0"}, {SERVICE_GRAPHICS, "graphics"},
    {SERVICE_INPUT, "input"},       {SERVICE_CLOCK, "clock"},
    {SERVICE_AUDIO, "audio"},       {SERVICE_BASE_5, "base bit 5"},
    {SERVICE_BASE_6, "base bit 6"}, {SERVICE_PARALLEL_THREADS, "parallel threads"},
    {SERVICE_BASE_9, "base bit 9"},
};

// Whether the Linux host would offer the bit on this machine, and why not.
std::string linux_offer(uint64_t bit) {
  // The tests run from the particular to the general: this bit and audio get their own answers
  // before the base mask can answer yes.
  if (bit == SERVICE_PARALLEL_THREADS)
    return "no (threads take turns)";
  if (bit == SERVICE_AUDIO)
    return has_sound_device() ? "yes" : "no (no sound device here)";
  if ((bit & SERVICES_BASE) != 0)
    return "yes";
  return "no (unknown service)";
}

// Under Wine as tavix runs it: a display of its own when none is set, the
// null sound device when there is no sound card.
std::string windows_offer(uint64_t bit) {
  // Answered before Wine is looked for, since the answer is the same with or without it.
  if (bit == SERVICE_PARALLEL_THREADS)
    return "no (threads take turns)";
  if (!find_on_path("wine"))
    return "no (Wine is not installed)";
  if (bit == SERVICE_GRAPHICS && !has_display() && !find_on_path("Xvfb"))
    return "no (no display, no Xvfb)";
  if ((bit & (SERVICES_BASE | SERVICE_AUDIO)) != 0)
    return "yes";
  return "no (unknown service)";
}

// Reads a 64-bit value the application records under name. A LoadError of whatever cause gives
// fallback, so the caller cannot tell why the value was not read; other exceptions pass through.
uint64_t static_or(const tavix::elf::ElfFile& file, const char* name, uint64_t fallback) {
  try {
    return tavix::elf::read_static_u64(file, name);
  } catch (const tavix::elf::LoadError&) {
    return fallback;
  }
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words)
    line += (line.empty() ? "" : ", ") + word;
  return line.empty() ? "none" : line;
}

// Bits are tested one by one against kServices, so the names come out in table order; no known bit
// gives an empty list, which joined prints as none.
std::vector<std::string> service_names(uint64_t services) {
  std::vector<std::string> names;
  for (const Service& service : kServices)
    if ((services & service.bit) != 0)
      names.push_back(service.name);
  return names;
}

// Finds the subsystem field of a PE header by offsets. The 32-bit value at 0x3c says where the
// signature starts, and the field lies 24 + 68 = 92 bytes after that: a signature at 128 puts it
// at 220, so the file needs at least 222 bytes.
const char* carrier_subsystem(const std::vector<uint8_t>& bytes) {
  constexpr size_t kPeOffsetAt = 0x3c, kSubsystemInOptional = 68, kOptionalAfterSignature = 24;
  uint32_t pe = 0;
  if (bytes.size() < kPeOffsetAt + 4)
    return "unknown";
  std::memcpy(&pe, bytes.data() + kPeOffsetAt, sizeof pe);
  size_t at = size_t{pe} + kOptionalAfterSignature + kSubsystemInOptional;
  // The length test comes first and covers the signature too, which ends before the field. The sum
  // is made in size_t, so that a large offset does not wrap round to a small one.
  if (at + 2 > bytes.size() || std::memcmp(bytes.data() + pe, "PE\0\0", 4) != 0)
    return "unknown";
  uint16_t subsystem = 0;
  std::memcpy(&subsystem, bytes.data() + at, sizeof subsystem);
  return subsystem == 2 ? "graphical" : subsystem == 3 ? "console" : "unknown";
}

// The payload offset is printed as the stub's size too, because the application starts where the
// stub ends. Nothing is compared here: the word matches holds only for a trailer whose checksum
// was checked beforehand.
void print_carrier(const ApplicationFile& file) {
  const tavix::carrier::Trailer& trailer = file.trailer;
  std::printf("carrier: %s subsystem, stub of %" PRIu64 " bytes, trailer version %" PRIu32 "\n",
              carrier_subsystem(file.bytes), trailer.payload_offset, trailer.version);
  std::printf("carried application: %" PRIu64 " bytes at offset %" PRIu64 ", checksum 0x%016" PRIx64
              " (matches), services beyond the start-up's: %s (0x%" PRIx64 ")\n",
              trailer.payload_size, trailer.payload_offset, trailer.payload_checksum,
              joined(service_names(trailer.required_services)).c_str(), trailer.required_services);
}

void print_services(uint64_t required) {
  std::printf("requires: %s (0x%" PRIx64 ")\n", joined(service_names(required)).c_str(), required);
  for (const Service& service : kServices)
    if ((required & service.bit) != 0)
      std::printf("  %-17s Linux host here: %-26s Windows host under Wine: %s\n", service.name,
                  linux_offer(service.bit).c_str(), windows_offer(service.bit).c_str());
}

// Describes and does not judge: the status is 0 even when neither host offers a required service.
// Failures leave as exceptions.
int info(const InfoOptions& options) {
  ApplicationFile file = read_application_file(options.application);
  bool packed = file.kind == FileKind::kPackedProgram;
  std::printf("%s: %s, %zu bytes\n", file.path.c_str(),
              packed ? "a Windows program packed with a TAVIX application"
                     : "a TAVIX application file (x86-64 position-independent ELF)",
              file.bytes.size());
  if (packed)
    print_carrier(file);
  tavix::elf::ElfFile elf = tavix::elf::check_elf_file(file.application());
  // Zero stands for a level that could not be read, and the test below relies on that.
  uint64_t level = static_or(elf, "tavix_app_api_level", 0);
  uint64_t bytes = static_or(elf, "tavix_app_api_bytes", 0);
  if (level != 0)
    std::printf("interface: asks for API level %" PRIu64 " (the first %" PRIu64
                " bytes of the table); this SDK's hosts serve level %u (%u bytes)\n",
                level, bytes, TAVIX_API_LEVEL, TAVIX_API_SIZE);
  else
    std::printf("interface: not recorded in the file (built by an earlier SDK)\n");
  // The start-up services are added in, so they are listed even when the file records none.
  print_services(static_or(elf, "tavix_app_required_services", 0) | SERVICES_STARTUP);
  DynamicSymbols symbols = read_dynamic_symbols(elf);
  std::printf("exports: %s\n", joined(symbols.exports).c_str());
  std::printf("imports: %s\n", joined(symbols.imports).c_str());
  return 0;
}

}  // namespace

void add_info_command(CommandLine& line) {
  // Shared with the action, because parsing and the action come after this function has returned;
  // a local object would be gone by then.
  auto options = std::make_shared<InfoOptions>();
  CLI::App* command = line.add("info", "Describe an application file or packed program",
                               [options] { return info(*options); });
  command->add_option("APP", options->application, "The application file, or a packed APP.exe")
      ->required();
}

}  // namespace tavix::cli
