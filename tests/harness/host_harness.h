// Runs test code as the application entry inside the real TavixRun, so that
// host behaviour is observed through the real table.
#pragma once

#include <tavix/tavix.h>
#include <tavix/tavix_linux.h>

#include <cstdint>
#include <functional>

namespace qorven::test {

using Body = std::function<int32_t(const tavix_api& api)>;

// Calls TavixRun with an ms_abi trampoline that runs `body`; returns the exit code.
int32_t run_in_host(const Body& body);
int32_t run_in_host(const Body& body, const tavix_descriptor* descriptor);

// The trampoline itself, for tests that pass the entry explicitly.
extern "C" TAVIX_CALL int32_t tavix_test_entry(const tavix_api* api);
void set_entry_body(const Body& body);

// Calls `function` with up to eight arguments in the Microsoft x64
// convention after loading sentinels into every callee-saved register;
// `broken` gets one bit per register that came back changed (bit 0 RBX,
// 1 RBP, 2 RDI, 3 RSI, 4..7 R12..R15, 8..17 XMM6..XMM15).
extern "C" uint64_t abi_probe_call(const void* function, const uint64_t arguments[8],
                                   uint32_t* broken);

}  // namespace qorven::test
