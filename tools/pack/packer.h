// Packing an application file into a Windows program: the carrier stub,
// the file byte for byte, then the trailer that tells the stub where it is.
// Used by tavix-pack and by the tavix command.
#ifndef TAVIX_TOOLS_PACK_PACKER_H
#define TAVIX_TOOLS_PACK_PACKER_H

#include <filesystem>

namespace tavix::pack {

// The stub in ../lib/tavix/carrier beside the program folder `bin`: the
// console one, or the graphical one.
std::filesystem::path carrier_stub_for(const std::filesystem::path& bin, bool graphical);

// Writes output (through a neighbour, so that a failure leaves no half
// program). Throws tavix::elf::LoadError naming what is wrong: an unreadable
// or refused application, a stub that is no Windows program, a failed write.
void pack_application(const std::filesystem::path& application, const std::filesystem::path& stub,
                      const std::filesystem::path& output);

}  // namespace tavix::pack

#endif
