/*
 * Chooses SDL's drivers through environment variables, polls conditions against a deadline, and
 * reads files and command output into memory. pump_until is wait_until with an event pump before
 * each check, so both share one patience and one step. A failed mkdtemp, file open or popen comes
 * back as an empty path, vector or string.
 */
#include "sdl_test_support.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

namespace qorven::test {
namespace {

// What the tests wait for comes within a second or two even on a loaded
// two-core machine; only a fault waits this out.
constexpr auto kPatience = std::chrono::seconds(30);
constexpr auto kWaitStep = std::chrono::milliseconds(10);

void set_or_clear(const char* name, const std::string& value) {
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
}

}  // namespace

void use_drivers(const std::string& video, const std::string& audio) {
  set_or_clear("SDL_VIDEODRIVER", video);
  set_or_clear("SDL_AUDIODRIVER", audio);
}

std::filesystem::path scratch_dir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavix-sdl-XXXXXX").string();
  // mkdtemp writes the chosen name over the six X's, so it needs this writable buffer, which then
  // holds the result.
  if (mkdtemp(pattern.data()) == nullptr)
    return {};
  return pattern;
}

bool pump_until(const std::function<bool()>& done) {
  return wait_until([&] {
    SDL_PumpEvents();
    return done();
  });
}

bool wait_until(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    // One last check after the deadline still counts a condition that came true meanwhile.
    if (std::chrono::steady_clock::now() >= deadline)
      return done();
    std::this_thread::sleep_for(kWaitStep);
  }
  return true;
}

std::vector<int16_t> read_samples(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Integer division drops an odd trailing byte: 5 bytes give 2 samples, and the copy below takes
  // 4.
  std::vector<int16_t> samples(bytes.size() / sizeof(int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(int16_t));
  return samples;
}

int run_command(const std::string& command) {
  return std::system(command.c_str());
}

std::string command_output(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return output;
  char buffer[256];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    output.append(buffer, n);
  pclose(pipe);
  return output;
}

}  // namespace qorven::test
