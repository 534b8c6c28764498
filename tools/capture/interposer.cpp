/*
 * Gives the application a copy of the host's table in which the slots for presenting, input and
 * sound, and on request drawing, time and tracing, are replaced. The replaced slots find the run's
 * state through Active, because they get no context argument. Each present counts a frame, keeps
 * it if asked and may end the run; input comes from a script or passes from the host to the
 * recorder. The last present, a closed window in a scripted run and finish() all go through
 * close_run(), which completes the files and writes the result.
 */
#include "interposer.h"

#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio_tap.h"
#include "capture_request.h"
#include "frame_mirror.h"
#include "frame_stream.h"
#include "host_common/framebuffer.h"
#include "input_recorder.h"
#include "input_script.h"
#include "scripted_input.h"
#include "slot_trace.h"
#include "virtual_clock.h"

namespace tavix::capture {

struct Interposer::State {
  const tavix_api* host = nullptr;
  CaptureFolder* folder = nullptr;
  CaptureRequest request;
  tavix_api table{};
  uint64_t presents = 0;
  bool failed_write = false;
  // The clock the application sees, whether the host's or the virtual one.
  TAVIX_CALL uint64_t (*now)() = nullptr;

  std::optional<VirtualClock> clock;
  std::optional<FrameMirror> mirror;
  // Each file is declared before the object that writes to it, so on destruction, in reverse
  // order, the writer goes first.
  std::unique_ptr<OutputFile> frames_file;
  std::optional<FrameStreamWriter> frames;
  std::optional<ScriptedInput> script;
  std::unique_ptr<OutputFile> input_file;
  std::optional<InputRecorder> recorder;
  std::unique_ptr<OutputFile> audio_file;
  std::optional<AudioTap> audio;
  std::unique_ptr<OutputFile> trace_file;
  std::optional<SlotTrace> trace;
};

namespace {

using State = Interposer::State;

State* Active = nullptr;

// The input fields are copied and cleared as one run of bytes, from keys_down up to but not
// including fs_open. A function slot placed between them would be zeroed or overwritten with the
// host's.
constexpr size_t kInputBlockStart = offsetof(tavix_api, keys_down);
constexpr size_t kInputBlockEnd = offsetof(tavix_api, fs_open);

uint64_t application_clock() {
  return Active->now != nullptr ? Active->now() : 0;
}

// The frame the application draws now: the one its next present shows.
uint64_t current_frame() {
  return Active->presents + 1;
}

void write_events(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    const std::string line = format_event(event);
    // A failed write does not stop the run; the result reports it as failed-write 1.
    if (!Active->input_file->write(line.data(), line.size()))
      Active->failed_write = true;
  }
}

std::string result_text(State& state, const std::string& end) {
  std::string text = "presents " + std::to_string(state.presents) + '\n' + "end " + end + '\n';
  if (state.audio) {
    text += "audio-rates";
    for (uint32_t rate : state.audio->rates())
      text += ' ' + std::to_string(rate);
    text += '\n';
  }
  if (state.mirror && state.mirror->lost_track())
    text += "lost-track 1\n";
  if (state.failed_write || (state.audio && !state.audio->kept_all()))
    text += "failed-write 1\n";
  return text;
}

// Closes every file the run wrote and then writes its result, so that a
// result means the rest is complete.
void close_run(State& state, const std::string& end) {
  // Characters taken since the last poll may still be held and must be written before the input
  // file closes.
  if (state.recorder)
    write_events(state.recorder->flush_text());
  for (std::unique_ptr<OutputFile>* file :
       {&state.frames_file, &state.input_file, &state.audio_file, &state.trace_file}) {
    // Closing can fail too, so this has to come before result_text() reads failed_write. The
    // writers still refer to the files destroyed here; nothing may write through them afterwards.
    if (*file != nullptr && !(*file)->close())
      state.failed_write = true;
    file->reset();
  }
  std::unique_ptr<OutputFile> result = state.folder->create(kResultFile);
  const std::string text = result_text(state, end);
  if (result != nullptr) {
    result->write(text.data(), text.size());
    result->close();
  }
}

TAVIX_CALL void captured_present() {
  State& state = *Active;
  if (state.request.show)
    state.host->gfx_present();
  const uint64_t frame = ++state.presents;
  // Each kept frame is flushed: a run ended by tavix's timeout keeps
  // the frames it reached.
  if (state.frames && state.request.keeps(frame) &&
      !(state.frames->write(frame, application_clock(), state.mirror->compose()) &&
        state.frames_file->flush()))
    state.failed_write = true;
  // Only after the frame is written, so that its time is the one the application saw when it
  // presented.
  if (state.clock)
    state.clock->present();
  // Frames count from 1, so a last of 0 never matches and sets no end.
  if (frame == state.request.last) {
    close_run(state, "complete");
    state.folder->end_process(0);
  }
}

// How a host reports its window's close button (and SIGINT or SIGTERM on
// Linux): Escape pressed and released in one poll.
bool window_closed(const tavix_api& host) {
  constexpr int kEscape = 41;
  // A key held across polls shows its two edges in different polls and does not match.
  return host.keys_pressed[kEscape] != 0 && host.keys_released[kEscape] != 0 &&
         host.keys_down[kEscape] == 0;
}

TAVIX_CALL void scripted_poll() {
  State& state = *Active;
  // A shown window still needs its events taken, or it stops answering.
  // Its input is not the application's, but closing it ends the run: the
  // person watching has no other way to stop it.
  if (state.request.show) {
    // The host publishes into its own table, not the copy the application reads, so this input
    // stays hidden from it.
    state.host->input_poll();
    if (window_closed(*state.host)) {
      close_run(state, "closed");
      state.folder->end_process(0);
    }
  }
  state.script->poll(state.table, current_frame());
}

TAVIX_CALL int32_t scripted_char() {
  return ScriptedInput::next_char();
}

TAVIX_CALL void recorded_poll() {
  State& state = *Active;
  state.host->input_poll();
  // The application reads the copied table, which the host does not fill, so the block is brought
  // over after each poll, whether or not a recorder is there to look at it.
  std::memcpy(reinterpret_cast<char*>(&state.table) + kInputBlockStart,
              reinterpret_cast<const char*>(state.host) + kInputBlockStart,
              kInputBlockEnd - kInputBlockStart);
  if (state.recorder)
    write_events(state.recorder->observe(state.table, current_frame()));
}

TAVIX_CALL int32_t recorded_char() {
  State& state = *Active;
  const int32_t code = state.host->input_char();
  if (state.recorder && code >= 0)
    state.recorder->character(code, current_frame());
  return code;
}

std::unique_ptr<OutputFile> new_file(CaptureFolder& folder, const char* name) {
  std::unique_ptr<OutputFile> file = folder.create(name);
  if (file == nullptr)
    throw std::runtime_error(std::string("cannot make ") + name + " in the capture folder");
  return file;
}

std::string folder_file(CaptureFolder& folder, const char* name) {
  std::optional<std::string> text = folder.read(name);
  if (!text)
    throw std::runtime_error(std::string("cannot read ") + name + " in the capture folder");
  return *text;
}

void install_frames(State& state, HostKind kind) {
  state.mirror.emplace(kind == HostKind::kLinux ? qorven::fb::kBaseFillLinux
                                                : qorven::fb::kBaseFillWindows);
  if (!state.mirror->ready())
    throw std::runtime_error("no memory for the captured frames");
  state.mirror->install(state.table, *state.host);
  state.frames_file = new_file(*state.folder, kFramesFile);
  state.frames.emplace(*state.frames_file);
}

void install_input(State& state) {
  // Without a window nothing but the script (or nothing at all) is input.
  if (state.request.script || !state.request.show) {
    std::vector<InputEvent> events;
    if (state.request.script)
      events = parse_script(folder_file(*state.folder, kScriptFile));
    state.script.emplace(std::move(events));
    // Drops any input the host had published before its table was copied.
    std::memset(reinterpret_cast<char*>(&state.table) + kInputBlockStart, 0,
                kInputBlockEnd - kInputBlockStart);
    state.table.input_poll = scripted_poll;
    state.table.input_char = scripted_char;
    return;
  }
  // Reached only with a shown window and no script, so record_input has no effect otherwise.
  if (state.request.record_input) {
    state.input_file = new_file(*state.folder, kInputFile);
    state.recorder.emplace();
  }
  state.table.input_poll = recorded_poll;
  state.table.input_char = recorded_char;
}

void install_audio(State& state) {
  if (state.request.record_audio)
    state.audio_file = new_file(*state.folder, kAudioFile);
  // The tap exists even without record_audio, then with a null file, because the result takes its
  // rates from it.
  state.audio.emplace(application_clock, state.audio_file.get());
  if (state.request.show)
    state.audio->install_forwarding(state.table, *state.host);
  else
    state.audio->install_virtual(state.table);
}

void install_all(State& state, HostKind kind) {
  if (state.request.fixed_step_ms != 0) {
    // Widened before multiplying: 16 becomes 16000000 ns, but in 32 bits 4295 ms would already
    // overflow.
    state.clock.emplace(uint64_t{state.request.fixed_step_ms} * 1000000);
    state.clock->install(state.table, *state.host);
  }
  // Taken after the virtual clock is installed, so that it is used if there is one, and before the
  // trace is, so that the capture's own clock reads bypass any slot the trace puts in.
  state.now = state.table.time_ns;
  if (!state.request.frames.empty())
    install_frames(state, kind);
  install_input(state);
  install_audio(state);
  state.table.gfx_present = captured_present;
  if (state.request.trace_families != 0) {
    state.trace_file = new_file(*state.folder, kTraceFile);
    state.trace.emplace(*state.trace_file, *state.host, state.request.trace_families);
    state.trace->install(state.table);
  }
}

}  // namespace

Interposer::Interposer(const tavix_api& host, CaptureFolder& folder, HostKind kind)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.host = &host;
  state.folder = &folder;
  state.request = parse_request(folder_file(folder, kRequestFile));
  std::memcpy(&state.table, &host, sizeof state.table);
  // Set before install_all() because application_clock() and the replaced slots reach the state
  // through it. Only one interposer can be live at a time.
  Active = &state;
  try {
    install_all(state, kind);
  } catch (...) {
    // The destructor does not run when a constructor throws, so without this Active would point to
    // a freed State.
    Active = nullptr;
    throw;
  }
}

Interposer::~Interposer() {
  Active = nullptr;
}

const tavix_api* Interposer::table() const {
  return &state_->table;
}

int32_t Interposer::finish(int32_t code) {
  // Must run before destruction, since write_events() still needs Active.
  close_run(*state_, "returned " + std::to_string(code));
  return code;
}

}  // namespace tavix::capture
