// qorven.dll, loaded from the carrier's own folder.
#ifndef TAVIX_TOOLS_CARRIER_HOST_LIBRARY_H
#define TAVIX_TOOLS_CARRIER_HOST_LIBRARY_H

#include <string>

#include <tavix/tavix.h>

namespace tavix::carrier {

using TavixRunFunction = TAVIX_CALL int32_t (*)(tavix_entry, const tavix_descriptor*);

// TavixRun of the qorven.dll beside program_path; throws LoadError.
TavixRunFunction load_host(const std::wstring& program_path);

}  // namespace tavix::carrier

#endif
