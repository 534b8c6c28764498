// The capture layer assembled over a stand-in host: what the application's
// table holds, the frames it counts, the input it records from the host,
// the result it leaves, and the end of the run at the request's last frame.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "capture_request.h"
#include "host_common/input_chars.h"
#include "host_common/input_state.h"
#include "input_script.h"
#include "interposer.h"
#include "memory_file.h"

namespace {

namespace input = qorven::input;
using tavix::capture::CaptureFolder;
using tavix::capture::Interposer;

// A folder in memory; ending the process ends the test's run instead.
struct RunEnded {
  // The exit code given to end_process, for the test that catches this to check.
  int code;
};

// Holds both sides of a run in one map: a test puts the request and script in before it builds the
// Interposer, and reads the input and result files out afterwards.
class MemoryFolder : public CaptureFolder {
 public:
  std::optional<std::string> read(const char* name) override {
    auto found = files.find(name);
    // A missing file is nullopt, not an empty string, so a folder without a request can be told
    // from an empty request.
    if (found == files.end())
      return std::nullopt;
    return found->second;
  }

  // The new file is not in the map yet; it appears there when it is closed.
  std::unique_ptr<tavix::capture::OutputFile> create(const char* name) override {
    auto file = std::make_unique<Kept>(*this, name);
    return file;
  }

  // The function may not return, so it throws. The exception passes up through the layer and the
  // table call to the test.
  [[noreturn]] void end_process(int code) override { throw RunEnded{code}; }

  std::map<std::string, std::string> files;

 private:
  class Kept : public tavix::capture::test::MemoryFile {
   public:
    // Keeps a reference to the folder, which must therefore outlive the file. In these tests the
    // folder belongs to the fixture and the layer is a local, so the layer goes first.
    Kept(MemoryFolder& folder, std::string name) : folder_(folder), name_(std::move(name)) {}
    bool close() override {
      // Only here do the bytes reach the folder, so a test that finds a file's text also shows
      // that the layer closed it.
      folder_.files[name_] = bytes;
      return true;
    }

   private:
    MemoryFolder& folder_;
    std::string name_;
  };
};

// The stand-in host: each poll publishes the activity of its turn, through
// the hosts' shared input rules, into its own table.
tavix_api Host{};
// The table's functions are plain pointers with no object to carry state, so the counters and
// activities are globals.
int Presents = 0;
int Polls = 0;
std::vector<void (*)()> Activity;

TAVIX_CALL void host_present() {
  ++Presents;
}

TAVIX_CALL void host_poll() {
  // Poll n runs entry n, counting from 0; polls after the last entry publish with nothing new.
  if (Polls < static_cast<int>(Activity.size()))
    Activity[Polls]();
  ++Polls;
  // Must follow the activity, whose calls only take effect in Host's input block for this poll
  // once published.
  input::input_publish(Host);
}

TAVIX_CALL int32_t host_char() {
  return input::input_char();
}

class CaptureLayer : public testing::Test {
 protected:
  void SetUp() override {
    // Clears what an earlier test left in the global table. The pending input and queued
    // characters below are process-wide too.
    Host = tavix_api{};
    Host.size = TAVIX_API_SIZE;
    Host.gfx_present = host_present;
    Host.input_poll = host_poll;
    Host.input_char = host_char;
    Presents = 0;
    Polls = 0;
    input::pending_reset();
    input::chars_reset();
  }
  void TearDown() override {
    Activity.clear();
    input::pending_reset();
    input::chars_reset();
  }

  MemoryFolder folder_;
};

TEST_F(CaptureLayer, RecordsThePersonsInputFrameByFrameAndTheResult) {
  folder_.files[tavix::capture::kRequestFile] = "show 1\nrecord-input 1\n";
  // One entry for each poll: press key 79, release it and type x, then move the pointer.
  Activity = {[] { input::input_key(Host, 79, true); },
              [] {
                input::input_key(Host, 79, false);
                input::queue_char('x');
              },
              [] { input::input_motion(Host, 30, 40, 30, 40); }};
  Interposer layer(Host, folder_, tavix::capture::HostKind::kLinux);
  const tavix_api& table = *layer.table();
  EXPECT_EQ(table.size, TAVIX_API_SIZE) << "what is not wrapped is the host's";
  for (int frame = 0; frame < 3; ++frame) {
    // Polling before presenting puts poll n in frame n, which gives the frame numbers in the
    // expected script.
    table.input_poll();
    EXPECT_EQ(table.keys_down[79], frame == 0 ? 1 : 0)
        << "the host's input block, frame " << frame + 1;
    // Reads the characters until a negative value says there are no more.
    while (table.input_char() >= 0) {
    }
    table.gfx_present();
  }
  // The application's return value comes back unchanged and is also written to the result file.
  EXPECT_EQ(layer.finish(3), 3);
  EXPECT_EQ(Presents, 3) << "a shown run presents in the host's window too";
  EXPECT_EQ(folder_.files[tavix::capture::kInputFile],
            "1 down RIGHT\n2 up RIGHT\n2 text \"x\"\n3 pointer 30 40\n");
  EXPECT_EQ(folder_.files[tavix::capture::kResultFile],
            "presents 3\nend returned 3\naudio-rates\n");
}

TEST_F(CaptureLayer, AHeadlessRunSeesOnlyItsScriptAndEndsAtTheLastFrame) {
  folder_.files[tavix::capture::kRequestFile] = "last 2\nscript 1\nfixed-step 10\n";
  folder_.files[tavix::capture::kScriptFile] = "2 tap ENTER\n";
  // Would press key 4 if the host were polled; the checks below show that it is not.
  Activity = {[] { input::input_key(Host, 4, true); }};
  Interposer layer(Host, folder_, tavix::capture::HostKind::kWindows);
  const tavix_api& table = *layer.table();
  EXPECT_EQ(table.tick_rate, 1000000000u);
  const uint64_t start = table.time_ns();
  table.input_poll();
  // Frame 1 is being drawn, and the script's tap belongs to frame 2.
  EXPECT_EQ(table.keys_pressed[40], 0);
  EXPECT_EQ(table.keys_down[4], 0) << "the host's keys never reach a scripted run";
  table.gfx_present();
  // The fixed step of 10 ms is 10000000 ns.
  EXPECT_EQ(table.time_ns(), start + 10000000);
  table.input_poll();
  EXPECT_EQ(table.keys_pressed[40], 1);
  try {
    // The run ends inside the second present, since the request says last 2. Control comes back as
    // the exception, never as a return.
    table.gfx_present();
    FAIL() << "the run went on after its last frame";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.code, 0);
  }
  EXPECT_EQ(Polls, 0) << "a headless run takes no events from the host";
  EXPECT_EQ(Presents, 0) << "nor shows its frames";
  EXPECT_EQ(folder_.files[tavix::capture::kResultFile], "presents 2\nend complete\naudio-rates\n");
}

TEST_F(CaptureLayer, ClosingTheWindowOfAShownScriptEndsTheRun) {
  folder_.files[tavix::capture::kRequestFile] = "show 1\nscript 1\n";
  folder_.files[tavix::capture::kScriptFile] = "1 down A\n";
  // The first poll presses a key in the window and the second asks it to close. A shown run must
  // still poll the host, or the close would go unseen.
  Activity = {[] { input::input_key(Host, 79, true); }, [] { input::input_close_request(); }};
  Interposer layer(Host, folder_, tavix::capture::HostKind::kLinux);
  const tavix_api& table = *layer.table();
  table.input_poll();
  EXPECT_EQ(table.keys_down[4], 1);
  EXPECT_EQ(table.keys_down[79], 0) << "the window's keys are not the application's";
  table.gfx_present();
  // Ends during the poll of frame 2, so the result counts one present.
  EXPECT_THROW(table.input_poll(), RunEnded);
  EXPECT_EQ(folder_.files[tavix::capture::kResultFile], "presents 1\nend closed\naudio-rates\n");
}

TEST_F(CaptureLayer, RefusesABadRequestOrScript) {
  // The first pair fails on the request; in the second the request is good and the script is at
  // fault. Both must fail while the layer is being built, before an application could run.
  for (auto [request, script] : {std::pair{"show 3\n", ""}, {"script 1\n", "1 jump\n"}}) {
    folder_.files[tavix::capture::kRequestFile] = request;
    folder_.files[tavix::capture::kScriptFile] = script;
    EXPECT_THROW(Interposer(Host, folder_, tavix::capture::HostKind::kLinux), std::runtime_error)
        << request << script;
  }
  // No request at all is refused as well, not taken as a run with defaults.
  folder_.files.erase(tavix::capture::kRequestFile);
  EXPECT_THROW(Interposer(Host, folder_, tavix::capture::HostKind::kLinux), std::runtime_error);
}

}  // namespace
