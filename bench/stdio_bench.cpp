// Whole runs of two C programs, built as TAVIX applications on the standard
// C layer and natively on glibc: 1,000,000 printf lines to /dev/null, and
// 50 MiB written and read back through fwrite and fread, and 10 MB piped to
// standard input. A TAVIX run also
// starts and ends the host (SDL included), which empty_run shows alone and
// measured_inside leaves out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// A scratch folder for the file loop, removed at exit.
const std::string& scratch() {
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tavix-stdio-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      std::abort();
    std::atexit([] { std::filesystem::remove_all(scratch()); });
    return pattern;
  }();
  return folder;
}

// Seconds the program took, from start to exit, with its standard output
// on /dev/null and the scratch folder as its working directory.
double run(const char* program, const char* argument) {
  auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || chdir(scratch().c_str()) != 0)
      _exit(126);
    execl(program, program, argument, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
}

void whole_run(benchmark::State& state, const char* program, const char* argument) {
  for (auto _ : state) {
    double seconds = run(program, argument);
    if (seconds < 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

// The time a program measures itself (printf_lines.c, stdin_read.c) and
// writes to the file named by its last argument: the host's start and end
// are left out, and a whole run of a TAVIX application also waits for the
// multimedia layer's start and end. `input` bytes are piped to its
// standard input (none: /dev/null).
double self_timed(const char* program, const char* argument, size_t input) {
  std::string report = scratch() + "/took";
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0)
    return -1;
  pid_t child = fork();
  if (child == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(pipe_ends[0], STDIN_FILENO) < 0)
      _exit(126);
    close(pipe_ends[1]);
    if (argument != nullptr)
      execl(program, program, argument, report.c_str(), static_cast<char*>(nullptr));
    else
      execl(program, program, report.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipe_ends[0]);
  const std::string data(input, 'x');
  for (size_t sent = 0; sent < input;) {
    ssize_t put = write(pipe_ends[1], data.data() + sent, input - sent);
    if (put <= 0)
      break;
    sent += static_cast<size_t>(put);
  }
  close(pipe_ends[1]);
  int status = 0;
  long long nanoseconds = -1;
  if (waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    if (FILE* file = std::fopen(report.c_str(), "r")) {
      if (std::fscanf(file, "%lld", &nanoseconds) != 1)
        nanoseconds = -1;
      std::fclose(file);
    }
  }
  return nanoseconds < 0 ? -1 : static_cast<double>(nanoseconds) / 1e9;
}

void measured_inside(benchmark::State& state, const char* program, const char* argument,
                     size_t input) {
  for (auto _ : state) {
    double seconds = self_timed(program, argument, input);
    if (seconds < 0) {
      state.SkipWithError("the program failed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

constexpr size_t kTenMegabytes = 10 * 1000 * 1000;

void configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseManualTime()->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(
      benchmark::kMillisecond);
}

// The host's start and end alone, part of every TAVIX figure below.
BENCHMARK_CAPTURE(whole_run, empty_run_tavix, PRINTF_TAVIX, "0")->Apply(configure);
BENCHMARK_CAPTURE(whole_run, printf_1M_lines_tavix, PRINTF_TAVIX, "1000000")->Apply(configure);
BENCHMARK_CAPTURE(whole_run, printf_1M_lines_native, PRINTF_NATIVE, "1000000")->Apply(configure);
// The lines alone, and 10 MB piped to standard input and read with fread.
BENCHMARK_CAPTURE(measured_inside, printf_1M_lines_tavix, PRINTF_TAVIX, "1000000", 0)
    ->Apply(configure);
BENCHMARK_CAPTURE(measured_inside, printf_1M_lines_native, PRINTF_NATIVE, "1000000", 0)
    ->Apply(configure);
BENCHMARK_CAPTURE(measured_inside, stdin_10MB_piped_tavix, STDIN_TAVIX, nullptr, kTenMegabytes)
    ->Apply(configure);
BENCHMARK_CAPTURE(measured_inside, stdin_10MB_piped_native, STDIN_NATIVE, nullptr, kTenMegabytes)
    ->Apply(configure);
BENCHMARK_CAPTURE(whole_run, files_50MiB_tavix, FILES_TAVIX, "50")->Apply(configure);
BENCHMARK_CAPTURE(whole_run, files_50MiB_native, FILES_NATIVE, "50")->Apply(configure);

}  // namespace
