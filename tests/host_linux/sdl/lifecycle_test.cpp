// Set-up, tear-down, the lazily opened window and the start of each run.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sdl_host.h>
#include "host_common/framebuffer.h"
#include "host_common/input_chars.h"
#include "host_common/input_state.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host_harness.h"
#include "sdl_test_support.h"

namespace {

using qorven::test::run_in_host;

// Checks how the SDL host starts, what it offers, when its window opens and what it leaves behind.
// Some tests call the set-up and cleanup functions directly on a table of their own, while the
// others go through run_in_host, which passes the table to a function standing in for the
// application. Drivers are selected through environment variables that must be set before the
// set-up, and a driver name that does not exist simulates missing video or sound. The tests also
// read the host's global window, texture, audio device and display buffer, which all runs in the
// process share.
struct StartCase {
  const char* name;
  const char* video;
  const char* audio;
  uint64_t services;
  uint32_t caps;  // keyboard_caps and mouse_caps afterwards; the table held 0
  uint64_t audio_available;
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.name;
}

// A case pairs a video driver with an audio driver and states what the set-up must then offer.
class MultimediaStart : public testing::TestWithParam<StartCase> {};

TEST_P(MultimediaStart, OffersWhatStartedAndStoresEverySlot) {
  const StartCase& c = GetParam();
  qorven::test::use_drivers(c.video, c.audio);
  // Starts zeroed, so a non-zero value found afterwards was stored by the set-up.
  tavix_api table{};
  EXPECT_EQ(tavix_linux_multimedia_init(&table), c.services);
  EXPECT_EQ(table.keyboard_caps, c.caps);
  EXPECT_EQ(table.mouse_caps, c.caps);
  EXPECT_EQ(table.audio_available, c.audio_available);
  // The display size is filled in even when video did not start.
  EXPECT_EQ(table.display_width, 960u);
  EXPECT_EQ(table.display_height, 640u);
  // A sample of slots from different areas. They have different function types, so they are cast
  // to one pointer type to share the loop.
  for (const void* slot : {(const void*)table.gfx_present, (const void*)table.input_poll,
                           (const void*)table.input_char, (const void*)table.audio_open,
                           (const void*)table.audio_get_volume, (const void*)table.gfx_fillrects,
                           (const void*)table.gfx_drawimage, (const void*)table.layer_z}) {
    EXPECT_NE(slot, nullptr);
  }
  // Graphics work whether or not SDL started.
  table.gfx_color(0xFF123456);
  table.gfx_pixel(5, 6);
  // The pixel lands in the host's own memory, so it can be read back without a window.
  EXPECT_EQ(table.gfx_getpixel(5, 6), 0xFF123456u);
  if (c.audio_available == 0) {
    EXPECT_EQ(table.audio_open(48000), -1);
  }
  // This test calls the set-up itself, so it must also undo it, or SDL would stay started for
  // later tests.
  tavix_linux_multimedia_cleanup();
}

// The returned bits follow the drivers: working video gives 0x06, working audio 0x10, and both
// together 0x16.
INSTANTIATE_TEST_SUITE_P(
    Drivers, MultimediaStart,
    testing::Values(StartCase{"Everything", "dummy", "dummy", 0x16, 3, 1},
                    StartCase{"NoVideo", "no-such-driver", "dummy", 0x10, 0, 1},
                    StartCase{"NoAudio", "dummy", "no-such-driver", 0x06, 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Sets an environment variable for a scope and restores what was there.
class ScopedVariable {
 public:
  // A null value removes the variable for the scope. Only the pointer to the name is kept, so the
  // name must outlive the object, as a string literal does.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    // Copied into a string because the setenv below may invalidate the pointer that getenv
    // returned. had_ tells an unset variable from one set to an empty text.
    old_ = had_ ? old : "";
    value != nullptr ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedVariable() { had_ ? setenv(name_, old_.c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  bool had_;
  std::string old_;
};

struct AlsaCase {
  const char* name;
  const char* configuration;  // the whole of ALSA's configuration
  const char* driver;         // SDL_AUDIODRIVER, null for SDL's own choice
  uint64_t audio_available;
};

void PrintTo(const AlsaCase& c, std::ostream* out) {
  *out << c.name;
}

class AlsaStart : public testing::TestWithParam<AlsaCase> {};

// ALSA without any configuration has no playback device, and the host must
// not claim sound; ALSA's null device is a device SDL does not list but
// opens, and the host must offer it. Sound servers are pointed at nothing,
// so that only ALSA can serve.
TEST_P(AlsaStart, OffersAudioExactlyWhenTheDefaultDeviceOpens) {
  const AlsaCase& c = GetParam();
  // Sets the audio variable first; the scoped object below replaces it with the case's value.
  // Scoped objects are destroyed in reverse order, so the variables go back step by step.
  qorven::test::use_drivers("dummy", "");
  const ScopedVariable driver("SDL_AUDIODRIVER", c.driver);
  const ScopedVariable pulse("PULSE_SERVER", "unix:/nonexistent");
  const ScopedVariable pipewire("PIPEWIRE_REMOTE", "/nonexistent");
  const std::filesystem::path dir = qorven::test::scratch_dir();
  const std::filesystem::path file = dir / "asound.conf";
  std::FILE* f = std::fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(c.configuration, f);
  // Closing flushes the text to disk, which must happen before ALSA reads the file during the
  // set-up.
  std::fclose(f);
  // Makes ALSA read this file in place of the system's configuration, so the machine's real sound
  // cards do not affect the result.
  const ScopedVariable configuration("ALSA_CONFIG_PATH", file.c_str());
  tavix_api table{};
  // Dummy video always contributes 0x06 here, so the result is 0x16 with audio and 0x06 without.
  EXPECT_EQ(tavix_linux_multimedia_init(&table), 0x06u | (c.audio_available != 0 ? 0x10u : 0u));
  EXPECT_EQ(table.audio_available, c.audio_available);
  // What is offered has to agree with what opens: 0 where audio was announced, -1 where it was
  // not.
  EXPECT_EQ(table.audio_open(48000), c.audio_available != 0 ? 0 : -1);
  tavix_linux_multimedia_cleanup();
  std::filesystem::remove_all(dir);
}

// Defines ALSA's default device as one of type null, which discards what is played. The
// exclamation mark overrides an earlier definition of the same name.
constexpr char kNullDevice[] = "pcm.!default {\n  type null\n}\n";

// Each configuration runs twice, once with the alsa driver named and once with SDL choosing, since
// the two ways of selecting a driver must give the same answer.
INSTANTIATE_TEST_SUITE_P(Configurations, AlsaStart,
                         testing::Values(AlsaCase{"EmptyNamed", "", "alsa", 0},
                                         AlsaCase{"EmptyUnnamed", "", nullptr, 0},
                                         AlsaCase{"NullNamed", kNullDevice, "alsa", 1},
                                         AlsaCase{"NullUnnamed", kNullDevice, nullptr, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MultimediaStart, NullTableIsRefused) {
  // A null table gives 0, meaning no services.
  EXPECT_EQ(tavix_linux_multimedia_init(nullptr), 0u);
}

struct OfferCase {
  const char* name;
  const char* video;
  const char* audio;
  // The service bits the application's descriptor asks for.
  uint64_t services;
  bool accepted;
};

void PrintTo(const OfferCase& c, std::ostream* out) {
  *out << c.name;
}

class Offer : public testing::TestWithParam<OfferCase> {};

// The start-up services never depend on what SDL could start, so that a
// machine without a display or sound still runs every application; sound
// alone does. A refusal tears down what the set-up started.
TEST_P(Offer, StartupServicesAlwaysAndAudioOnlyWhenItStarted) {
  const OfferCase& c = GetParam();
  qorven::test::use_drivers(c.video, c.audio);
  tavix_descriptor descriptor = tavix_startup_descriptor(c.services);
  bool called = false;
  // Captures the refusal message. The capture is ended before the checks, so their own output is
  // not swallowed.
  testing::internal::CaptureStderr();
  const int32_t code = run_in_host(
      [&](const tavix_api&) {
        called = true;
        return 5;
      },
      &descriptor);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(called, c.accepted);
  // 5 is the application's own result passed through, chosen to differ from the 1 that a refusal
  // returns.
  EXPECT_EQ(code, c.accepted ? 5 : 1);
  EXPECT_EQ(err, c.accepted ? "" : "TAVIX Linux runtime incompatible with application\n");
  // These hold in both outcomes: an accepted run cleans up at its end, and a refused one has to
  // undo a set-up that had already happened.
  EXPECT_EQ(qorven::HostApi, nullptr);
  EXPECT_EQ(qorven::fb::Display, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

// 0x7F differs from 0x6F by 0x10, the audio bit. The first two cases also ask for the 0x06 of
// video without having it and are still accepted.
INSTANTIATE_TEST_SUITE_P(
    Drivers, Offer,
    testing::Values(
        OfferCase{"StartupWithoutVideoOrAudio", "no-such-driver", "no-such-driver", 0x6F, true},
        OfferCase{"BaseWithoutVideoOrAudio", "no-such-driver", "no-such-driver", 0x26F, true},
        OfferCase{"AudioWithoutAudio", "dummy", "no-such-driver", 0x7F, false},
        OfferCase{"AudioWithAudio", "no-such-driver", "dummy", 0x7F, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Window, OpensOnlyAtFirstPresentOrPoll) {
  qorven::test::use_drivers("dummy", "dummy");
  struct Entry {
    const char* name;
    // A plain function pointer is enough because the lambdas in the list capture nothing.
    void (*first_use)(const tavix_api&);
  };
  for (const Entry& e : {Entry{"present", [](const tavix_api& api) { api.gfx_present(); }},
                         Entry{"poll", [](const tavix_api& api) { api.input_poll(); }}}) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(run_in_host([&](const tavix_api& api) {
                // Drawing, reading characters and asking for audio room must work without bringing
                // up a window.
                api.gfx_fillrect(0, 0, 100, 100);
                api.input_char();
                api.audio_free();
                EXPECT_EQ(qorven::Window, nullptr);
                e.first_use(api);
                EXPECT_NE(qorven::Texture, nullptr);
                EXPECT_STREQ(SDL_GetWindowTitle(qorven::Window), "qORVEN TAVIX Linux Runtime");
                int w = 0, h = 0;
                SDL_GetWindowSize(qorven::Window, &w, &h);
                EXPECT_EQ(w, 960);
                EXPECT_EQ(h, 640);
                // The window keeps the fixed size of the display, so the resizable flag must be
                // absent.
                EXPECT_EQ(SDL_GetWindowFlags(qorven::Window) & SDL_WINDOW_RESIZABLE, 0u);
                uint32_t format = 0;
                SDL_QueryTexture(qorven::Texture, &format, nullptr, nullptr, nullptr);
                // Display pixels as they are: with alpha, or without it,
                // since the display is opaque.
                EXPECT_TRUE(format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888)
                    << std::hex << format;
                return 0;
              }),
              0);
  }
}

TEST(Window, VideoThatFailedAtStartIsRetriedByPresent) {
  qorven::test::use_drivers("no-such-driver", "dummy");
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              api.gfx_present();
              EXPECT_EQ(qorven::Window, nullptr);
              // Changed in the middle of the run, so the second present succeeds only if the host
              // tries to start video again instead of remembering the failure.
              setenv("SDL_VIDEODRIVER", "dummy", 1);
              api.gfx_present();
              EXPECT_NE(qorven::Texture, nullptr);
              return 0;
            }),
            0);
}

TEST(Window, PresentWithoutWindowComposesNothing) {
  qorven::test::use_drivers("no-such-driver", "dummy");
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              api.gfx_present();
              // The display buffer still holds zeros in all 614400 pixels, so present returned
              // before composing.
              EXPECT_EQ(std::count(qorven::fb::Display, qorven::fb::Display + 960 * 640, 0u),
                        960 * 640);
              return 0;
            }),
            0);
}

TEST(Window, PollWithoutWindowStillPublishes) {
  qorven::test::use_drivers("no-such-driver", "dummy");
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              // Without a window the request is put straight into the input state. The poll must
              // still turn it into edges, and the next poll must clear them.
              qorven::input::input_close_request();
              api.input_poll();
              EXPECT_EQ(api.keys_pressed[41], 1);
              api.input_poll();
              EXPECT_EQ(api.keys_pressed[41], 0);
              return 0;
            }),
            0);
}

// The dummy driver writes every presented frame as a BMP into the working
// folder, pixel for pixel.
class FrameDump : public testing::Test {
 protected:
  void SetUp() override {
    qorven::test::use_drivers("dummy", "dummy");
    // Tells the dummy driver to save frames, so it has to be set before a run presents anything.
    setenv("SDL_VIDEO_DUMMY_SAVE_FRAMES", "1", 1);
    dir_ = qorven::test::scratch_dir();
    // The working folder belongs to the whole process, so the old one is kept for TearDown to
    // restore.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // Leaves the scratch folder before deleting it, so the process is not left in a folder that no
    // longer exists.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }
  // The RGB of every pixel of the newest frame, as 0x00RRGGBB.
  std::vector<uint32_t> last_frame() const {
    std::filesystem::path newest;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      // Takes the greatest path, not the latest file time. That is the newest frame as long as the
      // numbers in the file names have equal width.
      if (newest.empty() || entry.path() > newest)
        newest = entry.path();
    }
    std::vector<uint32_t> rgb;
    SDL_Surface* loaded = SDL_LoadBMP(newest.c_str());
    // With no frame in the folder the path is empty and loading fails. The empty result then
    // differs from any full picture the tests expect.
    if (loaded == nullptr)
      return rgb;
    // Converts to a known layout of one 32-bit value per pixel, whatever depth the BMP was saved
    // with.
    SDL_Surface* frame = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    for (int y = 0; y < frame->h; ++y) {
      // The pitch is in bytes and may exceed four times the width, so the row is found by byte
      // offset before the cast.
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch);
      for (int x = 0; x < frame->w; ++x)
        rgb.push_back(row[x] & 0xFFFFFFu);
    }
    SDL_FreeSurface(frame);
    return rgb;
  }
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

TEST_F(FrameDump, PresentBeforeDrawingIsBlack) {
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              api.gfx_present();
              // An opaque black and a transparent zero look the same here, since last_frame strips
              // the alpha.
              EXPECT_EQ(last_frame(), std::vector<uint32_t>(960 * 640, 0));
              return 0;
            }),
            0);
}

TEST_F(FrameDump, PresentShowsTheComposedLayers) {
  EXPECT_EQ(run_in_host([&](const tavix_api& api) {
              api.gfx_color(0xFF203040);
              api.gfx_clear();
              const int32_t layer = api.layer_create(300, 200);
              api.layer_select(layer);
              // Half-transparent red, further weakened by the layer opacity of 200, so the picture
              // depends on both being blended over the base colour.
              api.gfx_color(0x80FF0000);
              api.gfx_fillrect(0, 0, 300, 200);
              api.layer_position(layer, 100, 50);
              api.layer_opacity(layer, 200);
              api.gfx_present();
              // Composes the unchanged layers once more, so Display holds the picture the frame
              // should show. Its alpha is then removed to match last_frame.
              qorven::fb::compose_layers();
              std::vector<uint32_t> expected(qorven::fb::Display, qorven::fb::Display + 960 * 640);
              for (uint32_t& p : expected)
                p &= 0xFFFFFFu;
              EXPECT_EQ(last_frame(), expected);
              // Pixel (110, 60) lies inside the layer, which covers 300 by 200 pixels from (100,
              // 50). It must differ from the base colour, or the comparison would also pass with
              // the layer missing from both pictures.
              EXPECT_NE(expected[60 * 960 + 110], 0x203040u);
              return 0;
            }),
            0);
}

TEST(TearDown, ReleasesEveryBufferAndSdlObject) {
  qorven::test::use_drivers("dummy", "dummy");
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              // The run creates a layer buffer, a window with its texture and an audio device, and
              // frees none of them, so the checks below depend on the tear-down.
              api.layer_create(64, 64);
              api.gfx_present();
              EXPECT_EQ(api.audio_open(48000), 0);
              return 0;
            }),
            0);
  EXPECT_EQ(qorven::Window, nullptr);
  EXPECT_EQ(qorven::Renderer, nullptr);
  EXPECT_EQ(qorven::Texture, nullptr);
  EXPECT_EQ(qorven::AudioDevice, 0u);
  EXPECT_EQ(qorven::HostApi, nullptr);
  EXPECT_EQ(qorven::fb::Display, nullptr);
  for (const qorven::fb::layer_record& layer : qorven::fb::Layers)
    EXPECT_EQ(layer.pixels, nullptr);
  // SDL_WasInit returns the subsystems that are still started, so 0 means SDL was shut down
  // completely.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
}

TEST(TearDown, SlotsCalledAfterTearDownDoNothing) {
  qorven::test::use_drivers("dummy", "dummy");
  tavix_api table{};
  tavix_linux_multimedia_init(&table);
  tavix_linux_multimedia_cleanup();
  // The table still holds its function pointers after the cleanup. Present normally retries
  // opening a missing window, and here it must not start SDL again.
  table.gfx_present();
  table.input_poll();
  EXPECT_EQ(qorven::Window, nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// What one run leaves behind never reaches the next run.
TEST(Runs, EachRunStartsFromTheLoadValues) {
  qorven::test::use_drivers("dummy", "dummy");
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              // Leaves a small layer selected, so drawing in the next run would go to the wrong
              // target if the selection survived.
              api.layer_select(api.layer_create(32, 32));
              api.gfx_color(0xFF00FF00);
              api.audio_volume(30);
              api.input_poll();
              // Comes after the last poll, so the request is still pending when the run ends. The
              // next run's first poll would show it as key 41 if it were not cleared.
              qorven::input::input_close_request();
              for (char c : std::string("leftover"))
                qorven::input::queue_char(c);
              return 0;
            }),
            0);
  EXPECT_EQ(run_in_host([](const tavix_api& api) {
              EXPECT_EQ(api.audio_get_volume(), 100u);
              EXPECT_EQ(api.input_char(), -1);
              api.input_poll();
              EXPECT_EQ(api.keys_pressed[41], 0);
              // The white load colour drawn into the base layer, not a freed layer.
              api.gfx_pixel(500, 400);
              // (500, 400) lies outside the earlier 32 by 32 layer, so a selection carried over
              // would lose this pixel. White also shows that the earlier green was reset.
              EXPECT_EQ(api.gfx_getpixel(500, 400), 0xFFFFFFFFu);
              EXPECT_EQ(qorven::fb::Selected, 0);
              return 0;
            }),
            0);
}

}  // namespace
