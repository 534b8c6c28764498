#include "debugger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "failure.h"
#include "file_io.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;

// Where the carrier is asked to map the application in a debugging session
// (it falls back to any address when this one is taken, and then does not
// stop for the debugger, so a wrong address never goes unnoticed).
constexpr const char* kImageAddress = "0x10000000";
constexpr auto kServerStartLimit = std::chrono::seconds(60);
constexpr auto kServerPoll = std::chrono::milliseconds(50);

void require_gdb() {
  if (!find_on_path("gdb"))
    throw Failure("gdb is not installed (no gdb on PATH): apt-get install gdb");
}

// gdb's own options, then its first commands, then the user's.
std::vector<std::string> gdb_command(const std::vector<std::string>& first_commands,
                                     const DebugOptions& options) {
  std::vector<std::string> command{"gdb", "-q"};
  if (!options.commands.empty())
    command.insert(command.end(), {"-batch", "-nx"});
  for (const std::string& line : first_commands)
    command.insert(command.end(), {"-ex", line});
  if (!options.commands.empty())
    command.insert(command.end(), {"-x", options.commands.string()});
  return command;
}

// A port nobody listens on now (the system's choice for port 0).
int free_port() {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  bool found = listener >= 0 &&
               bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
               getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0;
  if (listener >= 0)
    close(listener);
  if (!found)
    throw Failure("no free port for Wine's gdb server");
  return ntohs(address.sin_port);
}

// Whether some socket listens on the port. Read from the system's table,
// not by connecting: the server takes one connection only.
bool listening(int port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    size_t colon = local.find(':');
    if (state == "0A" && colon != std::string::npos &&
        std::stoi(local.substr(colon + 1), nullptr, 16) == port)
      return true;
  }
  return false;
}

void wait_for_server(ChildProcess& server, int port) {
  auto deadline = std::chrono::steady_clock::now() + kServerStartLimit;
  while (!listening(port)) {
    if (server.poll_status().has_value())
      throw Failure("Wine's gdb server (winedbg --gdb) ended before it listened");
    if (std::chrono::steady_clock::now() > deadline)
      throw Failure("Wine's gdb server (winedbg --gdb) did not listen within 60 s");
    std::this_thread::sleep_for(kServerPoll);
  }
}

// The Windows process id the carrier writes once it waits for a debugger.
std::string process_id(ChildProcess& program, const fs::path& file) {
  auto deadline = std::chrono::steady_clock::now() + kServerStartLimit;
  std::error_code error;
  while (!fs::exists(file, error)) {
    if (const std::optional<int> status = program.poll_status(); status.has_value())
      throw Failure("the program ended (exit status " + std::to_string(*status) +
                        ") before a debugger could attach",
                    *status != 0 ? *status : 1);
    if (std::chrono::steady_clock::now() > deadline)
      throw Failure("the program did not wait for a debugger within 60 s");
    std::this_thread::sleep_for(kServerPoll);
  }
  return whole_file(file);
}

// For gdb's shell command: one word whatever the path holds.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text)
    quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

int debug_on_linux(const ProcessSpec& run, const DebugOptions& options) {
  require_gdb();
  ProcessSpec spec = run;
  spec.command = gdb_command({}, options);
  spec.command.push_back("--args");
  spec.command.insert(spec.command.end(), run.command.begin(), run.command.end());
  return run_process(spec);
}

int debug_on_windows(const WineSession& session, const WindowsRun& run, const ApplicationFile& file,
                     const DebugOptions& options) {
  require_gdb();
  int port = free_port();
  // gdb reads the symbols from a file of its own: a packed program's
  // payload is written out beside it.
  fs::path symbols = file.path;
  if (file.kind == FileKind::kPackedProgram) {
    symbols = session.scratch() / "symbols";
    write_file(symbols, file.application(), 0644);
  }
  // The program runs under plain wine, its output and crash report the
  // user's; winedbg --gdb attaches to it (a program winedbg starts itself
  // gets a console of its own, whose output nobody sees), and its event
  // lines go to a log.
  const fs::path meeting = session.scratch() / "debug";
  fs::create_directories(meeting);
  WindowsRun debuggee = run;
  debuggee.streams = Streams::kNoInput;
  debuggee.environment.push_back(std::string("TAVIX_IMAGE_ADDRESS=") + kImageAddress);
  debuggee.environment.push_back(std::string("TAVIX_DEBUG_FOLDER=") + windows_path(meeting));
  ChildProcess application(session.process(debuggee));
  ProcessSpec server;
  server.command = {"wine",
                    "winedbg",
                    "--gdb",
                    "--no-start",
                    "--port",
                    std::to_string(port),
                    process_id(application, meeting / "pid")};
  server.environment = session.environment();
  server.streams = Streams::kLogged;
  server.log = session.scratch() / "winedbg.log";
  ChildProcess gdb_server(server);
  wait_for_server(gdb_server, port);
  ProcessSpec debugger;
  // The libraries Wine names are local files (the server sends none: gdb
  // would warn that it cannot). The first stop is the attach; the carrier,
  // let go by the file, stops next once the application is mapped: from
  // there its breakpoints hold.
  debugger.command = gdb_command(
      {"set confirm off", "set sysroot /", "target remote localhost:" + std::to_string(port),
       "add-symbol-file " + symbols.string() + " -o " + kImageAddress,
       "shell touch " + shell_quoted((meeting / "attached").string()), "continue"},
      options);
  run_process(debugger);
  return application.wait();
}

}  // namespace tavix::cli
