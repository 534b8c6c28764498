// The Windows carrier: a program with an application file appended (by
// tavix-pack). It maps that file, checks and relocates it exactly as
// tavix-load does on Linux, and runs its tavix_elf_entry under the
// qorven.dll beside it, with the descriptor the application's own Linux
// start-up would build. TavixRun ends the process; a file it cannot run
// gives one line of reason and exit code 1.
#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

#include <tavix/tavix.h>

#include "application.h"
#include "elf_file.h"
#include "fault_exceptions.h"
#include "host_library.h"
#include "image_pages.h"
#include "load_error.h"
#include "report.h"
#include "self_file.h"

#if defined(TAVIX_CARRIER_CAPTURE)
#include <cstdio>
#include <optional>

#include "interposer.h"
#include "win32_capture_folder.h"
#endif

namespace tavix::carrier {
namespace {

// What an application imports serves only its Linux start-up (_start and
// linux_main), which never runs here; reaching one is a fault, not a crash.
[[noreturn]] void linux_start_up_reached() {
  static const char kMessage[] =
      "tavix carrier: the application called its Linux start-up under Windows\n";
  OutputDebugStringA(kMessage);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), kMessage, sizeof kMessage - 1, &written, nullptr);
  ExitProcess(1);
}

uint64_t resolve_import(std::string_view name) {
  for (std::string_view linux_export :
       {"TavixRun", "tavix_linux_set_arguments", "tavix_linux_multimedia_init",
        "tavix_linux_multimedia_cleanup"})
    if (name == linux_export)
      return reinterpret_cast<uint64_t>(&linux_start_up_reached);
  return 0;
}

struct Launch {
  tavix_entry entry = nullptr;
  uint64_t required_services = 0;
};

// The application's file stays for the fault report, which names its
// functions from the file's symbol table.
CarriedApplication Carried;
std::string CarriedName;
// The table the application runs with, for the fault report's thread names.
const tavix_api* RunningTable = nullptr;
tavix_entry ApplicationEntry = nullptr;

TAVIX_CALL int32_t enter_application(const tavix_api* table) {
  RunningTable = table;
  return ApplicationEntry(table);
}

uint64_t running_thread_handle() {
  return RunningTable != nullptr && RunningTable->thread_self != nullptr
             ? RunningTable->thread_self()
             : 0;
}

void report_faults_of(const tavix::elf::ImageLayout& layout, const uint8_t* memory) {
  tavix::fault::CarriedImage image;
  image.start = reinterpret_cast<uint64_t>(memory);
  image.end = image.start + layout.size();
  image.bias = image.start - layout.low;
  image.file = Carried.file.data();
  image.file_size = Carried.file.size();
  image.name = CarriedName.c_str();
  tavix::fault::install_fault_exceptions(image, running_thread_handle);
}

Launch map_carried_application(const std::wstring& program) {
  Carried = read_carried_application(program);
  tavix::elf::ElfFile file = tavix::elf::check_elf_file(Carried.file);
  tavix::elf::ImageLayout layout = tavix::elf::image_layout(file);
  uint8_t* memory = reserve_image(layout.size());
  tavix::elf::PreparedApplication prepared =
      tavix::elf::prepare_application(file, layout, memory, resolve_import);
  protect_image(prepared.protections);
  report_faults_of(layout, memory);
  stop_for_debugger();
  return {reinterpret_cast<tavix_entry>(prepared.entry), Carried.required_services};
}

#if defined(TAVIX_CARRIER_CAPTURE)
// The capturing carrier hands the application the capture layer's table
// when the environment names a run's folder.
tavix_entry Application = nullptr;
std::unique_ptr<tavix::capture::CaptureFolder> Capture;

TAVIX_CALL int32_t enter_captured(const tavix_api* api) {
  if (Capture == nullptr)
    return Application(api);
  std::optional<tavix::capture::Interposer> interposer;
  try {
    interposer.emplace(*api, *Capture, tavix::capture::HostKind::kWindows);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tavix carrier: capture: %s\n", error.what());
    return 1;
  }
  return interposer->finish(Application(interposer->table()));
}

tavix_entry entry_for(tavix_entry application) {
  Application = application;
  Capture = capture_folder_from_environment();
  return enter_captured;
}
#else
tavix_entry entry_for(tavix_entry application) {
  return application;
}
#endif

int run(const std::wstring& program) {
  // The application is named as the program that carries it, as on Linux.
  CarriedName = program_file_name(program);
  if (CarriedName.size() > 4 && CarriedName.ends_with(".exe"))
    CarriedName.resize(CarriedName.size() - 4);
  Launch launch = map_carried_application(program);
  TavixRunFunction tavix_run = load_host(program);
  ApplicationEntry = entry_for(launch.entry);
  // As linux_main builds it: the start-up's needs and the application's own.
  const tavix_descriptor descriptor =
      tavix_startup_descriptor(launch.required_services | SERVICES_STARTUP);
  return tavix_run(enter_application, &descriptor);
}

}  // namespace
}  // namespace tavix::carrier

int main() {
  std::wstring program;
  try {
    program = tavix::carrier::own_path();
    return tavix::carrier::run(program);
  } catch (const std::exception& error) {
    tavix::carrier::report_failure(program, error.what());
    return 1;
  }
}
