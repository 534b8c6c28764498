// Audio's part in a run: the lock and full volume first, with one probe of
// the device (48000 Hz, else 44100 Hz) started beside the rest of the fill;
// then the slots and the service the probe decides; at the end the stream
// stopped and the lock deleted.
#include "audio.h"
#include "console.h"
#include "host_run.h"

namespace qorven {

namespace {

// The end of a run walks every subsystem, also those whose fill never ran.
bool AudioLockReady = false;

// The probe starts the audio engine (about 25 ms under Wine), so it runs on
// a thread of its own from the start of the run, beside the window's
// creation, and the audio fill waits for its verdict: for the event, since
// the thread's own end waits for the loader's lock under Wine (about 2 ms).
// The thread is joined at the run's end.
HANDLE ProbeThread = nullptr;
HANDLE ProbeDecided = nullptr;
bool ProbePassed = false;
std::vector<std::string> ProbeReports;

bool audio_probe() {
  if (audio_open(48000) != 0 && audio_open(44100) != 0)
    return false;
  audio_stop();
  return true;
}

DWORD WINAPI run_probe(void*) {
  ProbePassed = audio_probe();
  SetEvent(ProbeDecided);
  return 0;
}

void close_handle(HANDLE& handle) {
  if (handle != nullptr)
    CloseHandle(handle);
  handle = nullptr;
}

// The probe's verdict, its reports written out when `reported`; without a
// thread of its own the probe runs here.
bool probe_verdict(bool reported) {
  if (ProbeDecided == nullptr)
    return audio_probe();
  WaitForSingleObject(ProbeDecided, INFINITE);
  close_handle(ProbeDecided);
  HeldAudioReports = nullptr;
  if (reported) {
    for (const std::string& report : ProbeReports)
      host_report(report.c_str());
  }
  ProbeReports.clear();
  return ProbePassed;
}

bool audio_probe_start(HostRun&) {
  InitializeCriticalSection(&Audio.lock);
  AudioLockReady = true;
  Audio.state.volume = kAudioFullVolume;
  ProbePassed = false;
  ProbeDecided = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (ProbeDecided == nullptr)
    return true;
  HeldAudioReports = &ProbeReports;
  ProbeThread = CreateThread(nullptr, 0, run_probe, nullptr, 0, nullptr);
  if (ProbeThread == nullptr) {
    HeldAudioReports = nullptr;
    close_handle(ProbeDecided);
  }
  return true;
}

bool audio_fill_table(HostRun& run) {
  tavix_api& api = run.api;
  api.audio_open = audio_open;
  api.audio_write = audio_write;
  api.audio_free = audio_free;
  api.audio_queued = audio_queued;
  api.audio_stop = audio_stop;
  api.audio_volume = audio_volume;
  api.audio_get_volume = audio_get_volume;
  api.audio_available = 0;
  if (probe_verdict(true)) {
    api.audio_available = 1;
    run.offered |= SERVICE_AUDIO;
  }
  return true;
}

Ending audio_run_end(HostRun&) {
  if (!AudioLockReady)
    return Ending::ended;
  // A run that ended before the audio fill (its argument text failed) still
  // has its probe running; that run never probed audio as far as its
  // output shows, so the probe's reports are dropped.
  if (ProbeDecided != nullptr)
    probe_verdict(false);
  if (ProbeThread != nullptr) {
    WaitForSingleObject(ProbeThread, INFINITE);
    close_handle(ProbeThread);
  }
  audio_stop();
  DeleteCriticalSection(&Audio.lock);
  AudioLockReady = false;
  return Ending::ended;
}

}  // namespace

extern const HostSubsystem AudioProbeSubsystem{nullptr, audio_probe_start, nullptr, nullptr};
extern const HostSubsystem AudioSubsystem{nullptr, audio_fill_table, nullptr, audio_run_end};

}  // namespace qorven
