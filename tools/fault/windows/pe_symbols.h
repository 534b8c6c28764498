// The function a run-time address lies in, from the COFF symbol table that
// a Windows module's file keeps unless it was stripped (mingw's DLLs keep
// it). Read from the file in small pieces into stack buffers.
#ifndef TAVIX_TOOLS_FAULT_WINDOWS_PE_SYMBOLS_H
#define TAVIX_TOOLS_FAULT_WINDOWS_PE_SYMBOLS_H

#include <cstdint>

namespace tavix::fault {

// `name` holds kSymbolNameSize bytes; false when the module's file has no
// symbol for the address.
bool find_pe_symbol(uint64_t address, char* name, uint64_t* offset);

}  // namespace tavix::fault

#endif
