#include "capture_run.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "failure.h"
#include "file_io.h"
#include "input_script.h"
#include "packer.h"
#include "process.h"
#include "sdk_layout.h"
#include "windows_program.h"
#include "wine_session.h"

namespace tavix::cli {
namespace {

namespace fs = std::filesystem;
using tavix::capture::CaptureRequest;

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;)
    out.push_back(word);
  return out;
}

CaptureResult parse_result(const std::string& text) {
  CaptureResult result;
  bool lost_track = false;
  bool failed_write = false;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields = words(line);
    if (fields.size() >= 2 && fields[0] == "presents")
      result.presents = std::stoull(fields[1]);
    else if (fields.size() == 2 && fields[0] == "end" && fields[1] == "complete")
      result.complete = true;
    else if (fields.size() == 2 && fields[0] == "end" && fields[1] == "closed")
      result.closed = true;
    else if (fields.size() == 3 && fields[0] == "end" && fields[1] == "returned")
      result.returned = std::stoi(fields[2]);
    else if (!fields.empty() && fields[0] == "audio-rates")
      for (size_t i = 1; i < fields.size(); ++i)
        result.audio_rates.push_back(static_cast<uint32_t>(std::stoul(fields[i])));
    else if (!fields.empty() && fields[0] == "lost-track")
      lost_track = true;
    else if (!fields.empty() && fields[0] == "failed-write")
      failed_write = true;
  }
  if (failed_write)
    throw Failure("the run could not write all it kept (is the temporary folder full?)");
  if (lost_track)
    throw Failure(
        "the host's layer calls gave other results than the capture's copy of them: "
        "the frames cannot be trusted");
  return result;
}

}  // namespace

CaptureRun::CaptureRun(const CaptureRequest& request, const std::string& script)
    : show_(request.show) {
  std::string pattern = (fs::temp_directory_path() / "tavix-capture-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw Failure("cannot make a folder for the run in " + fs::temp_directory_path().string());
  folder_ = pattern;
  write_text_file(folder_ / tavix::capture::kRequestFile, tavix::capture::format_request(request));
  if (request.script)
    write_text_file(folder_ / tavix::capture::kScriptFile, script);
}

CaptureRun::~CaptureRun() {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

CaptureResult CaptureRun::run(const CaptureTarget& target) {
  TimeLimit limit;
  if (target.timeout_seconds != 0)
    limit = std::chrono::seconds(target.timeout_seconds);
  int status = 0;
  try {
    status = target.windows ? run_on_windows(target, limit) : run_on_linux(target, limit);
  } catch (const TimeLimitReached&) {
    timed_out_ = true;
    CaptureResult ended;
    ended.timed_out = true;
    return ended;
  }
  std::error_code error;
  if (!fs::exists(folder_ / tavix::capture::kResultFile, error))
    throw Failure(target.application.string() +
                      ": the application ended before the capture did (exit status " +
                      std::to_string(status) + ")",
                  status != 0 ? status : 1);
  return parse_result(file(tavix::capture::kResultFile));
}

int CaptureRun::run_on_linux(const CaptureTarget& target, const TimeLimit& limit) const {
  ApplicationFile file = read_application_file(target.application);
  if (file.kind == FileKind::kPackedProgram)
    throw Failure(target.application.string() +
                  ": is a packed Windows program: capture it with --windows");
  SdkLayout sdk = SdkLayout::of_this_program();
  ProcessSpec spec;
  spec.command = {(sdk.bin() / "tavix-load").string(), "--host", sdk.host_library().string(),
                  fs::absolute(target.application).string()};
  spec.command.insert(spec.command.end(), target.arguments.begin(), target.arguments.end());
  spec.environment = {std::string(tavix::capture::kCaptureVariable) + "=" + folder_.string()};
  spec.time_limit = limit;
  return run_process(spec);
}

int CaptureRun::run_on_windows(const CaptureTarget& target, const TimeLimit& limit) const {
  ApplicationFile file = read_application_file(target.application);
  SdkLayout sdk = SdkLayout::of_this_program();
  // The host needs a display even when nothing is shown; a private one
  // keeps a user's screen (or a stale DISPLAY) out of a headless run.
  WineSession session(sdk, show_ ? WineDisplay::kUsers : WineDisplay::kPrivate);
  // Packed afresh with the capturing carrier, whatever carried it before.
  const fs::path program_folder = session.scratch() / "capture";
  fs::create_directories(program_folder);
  fs::path application = target.application;
  if (file.kind == FileKind::kPackedProgram) {
    application = program_folder / "application";
    write_file(application, file.application(), 0644);
  }
  const fs::path program = program_folder / (application_name(target.application) + ".exe");
  const fs::path stub = sdk.carrier_stub(false).parent_path() / "tavix-carrier-capture.exe";
  try {
    tavix::pack::pack_application(application, stub, program);
  } catch (const std::exception& error) {
    throw Failure(target.application.string() + ": " + error.what());
  }
  copy_to(sdk.windows_host(), program_folder / "qorven.dll");
  WindowsRun run;
  run.program = program;
  run.arguments = target.arguments;
  run.environment = {std::string(tavix::capture::kCaptureVariable) + "=" + windows_path(folder_)};
  run.time_limit = limit;
  return session.run(run);
}

void CaptureRun::each_frame(const std::function<void(const tavix::capture::Frame&)>& take) const {
  std::ifstream in(folder_ / tavix::capture::kFramesFile, std::ios::binary);
  tavix::capture::FrameStreamReader reader(in);
  tavix::capture::Frame frame;
  try {
    while (reader.next(frame))
      take(frame);
  } catch (const tavix::capture::StreamError& error) {
    // A run ended by the timeout may have been cut inside a frame.
    if (!timed_out_)
      throw Failure(error.what());
  }
}

std::string CaptureRun::file(const char* name) const {
  return whole_file(folder_ / name);
}

std::string read_script(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw Failure(path.string() + ": cannot read the script");
  std::ostringstream text;
  text << in.rdbuf();
  try {
    tavix::capture::parse_script(text.str());
  } catch (const tavix::capture::ScriptError& error) {
    throw Failure(path.string() + ": " + error.what());
  }
  return text.str();
}

}  // namespace tavix::cli
