// Stereo 16-bit audio on a shared-mode WASAPI stream: a worker thread owns
// the COM objects and refills the device from the ring on every engine
// event; the application's calls touch only the ring, under the lock.
#include <windows.h>
// The device enumerator's class id is defined here rather than linked in.
#include <initguid.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include "audio.h"
#include "audio_message.h"
#include "audio_refill.h"
#include "audio_ring.h"
#include "audio_start_retry.h"
#include "com_calls.h"
#include "console.h"

namespace qorven {

std::vector<std::string>* HeldAudioReports = nullptr;

AudioRecord Audio;

namespace {

// AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUTOCONVERTPCM | SRC_DEFAULT_QUALITY.
constexpr DWORD kStreamFlags = 0x88040000u;
constexpr DWORD kRefillWaitMilliseconds = 100;

struct AudioLock {
  void lock() { EnterCriticalSection(&Audio.lock); }
  void unlock() { LeaveCriticalSection(&Audio.lock); }
};

void audio_report(const char* stage, int32_t hresult) {
  char text[kAudioMessageBytes];
  audio_failure_message(text, stage, hresult);
  if (HeldAudioReports != nullptr)
    HeldAudioReports->emplace_back(text);
  else
    host_report(text);
}

void audio_record_status(int32_t hresult, int32_t failed) {
  AudioLock lock;
  std::lock_guard<AudioLock> held(lock);
  Audio.state.status = hresult;
  Audio.state.failed = failed;
}

// The objects of one stream, released in reverse order of their making.
struct AudioStream {
  IMMDeviceEnumerator* enumerator = nullptr;
  IMMDevice* device = nullptr;
  IAudioClient* client = nullptr;
  IAudioRenderClient* render = nullptr;
  UINT32 buffer_frames = 0;

  ~AudioStream() { clear(); }
  // Back to no objects, for a start from fresh ones.
  void clear() {
    release(render);
    release(client);
    release(device);
    release(enumerator);
    buffer_frames = 0;
  }
  template <class Object>
  static void release(Object*& object) {
    if (object != nullptr)
      object->Release();
    object = nullptr;
  }

  int32_t padding(uint32_t& frames) {
    UINT32 queued = 0;
    const HRESULT hr = client->GetCurrentPadding(&queued);
    frames = queued;
    return hr;
  }
  int32_t buffer(uint32_t n, int16_t*& samples) {
    BYTE* data = nullptr;
    const HRESULT hr = render->GetBuffer(n, &data);
    samples = reinterpret_cast<int16_t*>(data);
    return hr;
  }
  int32_t release(uint32_t n) { return render->ReleaseBuffer(n, 0); }
};

WAVEFORMATEX audio_stream_format(uint32_t rate) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 2;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = rate * 4;
  format.nBlockAlign = 4;
  format.wBitsPerSample = 16;
  return format;
}

HRESULT audio_stream_start(const ComCalls& com, AudioStream& stream, uint32_t rate) {
  HRESULT hr = com.create_instance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                   __uuidof(IMMDeviceEnumerator),
                                   reinterpret_cast<void**>(&stream.enumerator));
  if (SUCCEEDED(hr))
    hr = stream.enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &stream.device);
  if (SUCCEEDED(hr))
    hr = stream.device->Activate(__uuidof(IAudioClient), CLSCTX_INPROC_SERVER, nullptr,
                                 reinterpret_cast<void**>(&stream.client));
  const WAVEFORMATEX format = audio_stream_format(rate);
  if (SUCCEEDED(hr))
    hr = stream.client->Initialize(AUDCLNT_SHAREMODE_SHARED, kStreamFlags, 0, 0, &format, nullptr);
  if (SUCCEEDED(hr))
    hr = stream.client->SetEventHandle(Audio.data_event);
  if (SUCCEEDED(hr))
    hr = stream.client->GetBufferSize(&stream.buffer_frames);
  if (SUCCEEDED(hr))
    hr = stream.client->GetService(__uuidof(IAudioRenderClient),
                                   reinterpret_cast<void**>(&stream.render));
  if (SUCCEEDED(hr))
    hr = stream.client->Start();
  return hr;
}

// Started from fresh objects each time (see audio_start_retrying).
HRESULT audio_stream_open(const ComCalls& com, AudioStream& stream, uint32_t rate) {
  return audio_start_retrying([&com, &stream, rate] {
    stream.clear();
    return audio_stream_start(com, stream, rate);
  });
}

// Refills on every engine event and at least every 100 ms until stopped;
// returns the HRESULT that failed the stream, or 0.
int32_t audio_stream_run(AudioStream& stream) {
  const HANDLE events[2] = {Audio.stop_event, Audio.data_event};
  AudioLock lock;
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(2, events, FALSE, kRefillWaitMilliseconds);
    if (woken == WAIT_OBJECT_0)
      return 0;
    if (woken == WAIT_FAILED) {
      const DWORD error = GetLastError();
      return error == 0 ? 0 : audio_hresult_from_win32(error);
    }
    if (const int32_t hr = audio_refill(Audio.state, lock, stream, stream.buffer_frames); hr < 0)
      return hr;
  }
}

HRESULT audio_com_initialize(const ComCalls*& com) {
  com = com_calls();
  if (com == nullptr) {
    const int32_t failure = audio_hresult_from_win32(GetLastError());
    return failure < 0 ? failure : E_FAIL;
  }
  return com->initialize(nullptr, COINIT_MULTITHREADED);
}

DWORD WINAPI audio_worker(void*) {
  const ComCalls* com = nullptr;
  const HRESULT initialized = audio_com_initialize(com);
  {
    AudioStream stream;
    const HRESULT started =
        SUCCEEDED(initialized) ? audio_stream_open(*com, stream, Audio.state.rate) : initialized;
    if (FAILED(started)) {
      audio_record_status(started, 1);
      audio_report("initialization", started);
    } else {
      audio_record_status(0, 0);
    }
    SetEvent(Audio.ready_event);
    if (SUCCEEDED(started)) {
      if (const int32_t failure = audio_stream_run(stream); failure < 0) {
        audio_record_status(failure, 1);
        audio_report("stream", failure);
      }
      stream.client->Stop();
    }
  }
  if (SUCCEEDED(initialized))
    com->uninitialize();
  return 0;
}

void audio_close_event(HANDLE& event) {
  if (event != nullptr)
    CloseHandle(event);
  event = nullptr;
}

bool audio_stream_exists() {
  return Audio.worker_thread != nullptr;
}

}  // namespace

TAVIX_CALL void audio_stop() {
  if (Audio.worker_thread != nullptr) {
    SetEvent(Audio.stop_event);
    WaitForSingleObject(Audio.worker_thread, INFINITE);
    CloseHandle(Audio.worker_thread);
    Audio.worker_thread = nullptr;
  }
  audio_close_event(Audio.ready_event);
  audio_close_event(Audio.stop_event);
  audio_close_event(Audio.data_event);
  AudioLock lock;
  std::lock_guard<AudioLock> held(lock);
  audio_ring_discard(Audio.state);
}

TAVIX_CALL int32_t audio_open(uint32_t rate) {
  if (rate != 48000 && rate != 44100)
    return -1;
  audio_stop();
  {
    AudioLock lock;
    std::lock_guard<AudioLock> held(lock);
    Audio.state.rate = rate;
    Audio.state.failed = 0;
    Audio.state.status = kAudioStartPending;
  }
  Audio.ready_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Audio.stop_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Audio.data_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (Audio.ready_event != nullptr && Audio.stop_event != nullptr && Audio.data_event != nullptr)
    Audio.worker_thread = CreateThread(nullptr, 0, audio_worker, nullptr, 0, nullptr);
  if (Audio.worker_thread == nullptr) {
    audio_report("worker creation", audio_hresult_from_win32(GetLastError()));
    audio_stop();
    return -1;
  }
  const bool ready = WaitForSingleObject(Audio.ready_event, INFINITE) == WAIT_OBJECT_0;
  int32_t status = 0;
  {
    AudioLock lock;
    std::lock_guard<AudioLock> held(lock);
    status = Audio.state.status;
  }
  if (ready && status >= 0)
    return 0;
  audio_stop();
  return -1;
}

TAVIX_CALL uint64_t audio_write(const int16_t* samples, uint64_t count) {
  if (samples == nullptr)
    return 0;
  uint64_t written = 0;
  {
    AudioLock lock;
    std::lock_guard<AudioLock> held(lock);
    if (!audio_stream_exists() || Audio.state.failed != 0)
      return 0;
    written = audio_ring_write(Audio.state, samples, count);
  }
  if (written != 0)
    SetEvent(Audio.data_event);
  return written;
}

TAVIX_CALL uint64_t audio_free() {
  AudioLock lock;
  std::lock_guard<AudioLock> held(lock);
  return audio_ring_free(Audio.state, audio_stream_exists());
}

TAVIX_CALL uint64_t audio_queued() {
  AudioLock lock;
  std::lock_guard<AudioLock> held(lock);
  return audio_ring_queued(Audio.state, audio_stream_exists());
}

TAVIX_CALL void audio_volume(uint32_t volume) {
  AudioLock lock;
  std::lock_guard<AudioLock> held(lock);
  Audio.state.volume = audio_volume_clamped(volume);
}

TAVIX_CALL uint32_t audio_get_volume() {
  AudioLock lock;
  std::lock_guard<AudioLock> held(lock);
  return Audio.state.volume;
}

}  // namespace qorven
