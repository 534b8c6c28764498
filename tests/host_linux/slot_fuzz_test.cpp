// Random calls through every slot of the table, with arguments drawn from
// what the host issued (live and stale handles, blocks, files), from values
// it never issued and from edge values, checked against a model of what the
// host holds. Fixed seeds; TAVIX_FUZZ_CALLS sets a longer run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dummy_drivers.h"
#include "file_fixture.h"
#include "test_scale.h"

namespace {

// ThreadSanitizer writes its shadow for every byte of a block it hands out:
// a zeroed 4 GiB block there costs gigabytes of memory, three fuzzers at
// once were ended by the kernel's out-of-memory killer. Such blocks are
// asked for only where the system allocator maps zeroed pages lazily.
#ifdef __SANITIZE_THREAD__
constexpr uint64_t kLargestZeroedBlock = uint64_t{1} << 30;
#else
// Every 64-bit product is at or below this value, so here the size test in heap() skips nothing.
constexpr uint64_t kLargestZeroedBlock = ~uint64_t{0};
#endif

using qorven::test::run_in_host;
using qorven::test::TempDir;

// Hands its argument back unchanged, so threads() can compare a join's result with the value it
// stored for that handle at creation.
TAVIX_CALL uint64_t echo_thread(void* argument) {
  return reinterpret_cast<uint64_t>(argument);
}
// The narrowing to 32 bits loses nothing because submit() draws values below 1000; the result can
// then be compared exactly with request_values_.
TAVIX_CALL int32_t echo_work(uint64_t a, uint64_t, uint64_t, uint32_t) {
  return static_cast<int32_t>(a);
}

// Handles of one kind: those the host holds now and those it gave up.
class HandleSet {
 public:
  void add(uint64_t h) { live_.push_back(h); }
  // The handle must be live: erasing at the end iterator is undefined behaviour, so callers check
  // live() first.
  void retire(uint64_t h) {
    live_.erase(std::find(live_.begin(), live_.end(), h));
    dead_.push_back(h);
  }
  // This is what decides the expected result of a call. Where a handle was drawn from proves
  // nothing, since a stale or made-up value may be live again.
  bool live(uint64_t h) const { return std::find(live_.begin(), live_.end(), h) != live_.end(); }
  const std::vector<uint64_t>& all_live() const { return live_; }
  const std::vector<uint64_t>& all_dead() const { return dead_; }
  size_t size() const { return live_.size(); }

 private:
  std::vector<uint64_t> live_;
  // Grows only. When the host issues a value again, as an allocator does with a freed address,
  // that value stands here and in live_ at once.
  std::vector<uint64_t> dead_;
};

class SlotFuzzer {
 public:
  SlotFuzzer(const tavix_api& api, uint64_t seed, const std::string& root)
      : api_(api), random_(seed), root_(root) {}

  // Each pass picks one of 18 entries evenly; heap, mutexes and files are listed twice and so come
  // up twice as often as the others.
  void run(long calls) {
    const std::vector<std::function<void()>> actions = {
        [&] { heap(); },       [&] { heap(); },      [&] { mutexes(); },  [&] { mutexes(); },
        [&] { conditions(); }, [&] { threads(); },   [&] { dispatch(); }, [&] { files(); },
        [&] { files(); },      [&] { transfers(); }, [&] { paths(); },    [&] { listings(); },
        [&] { clocks(); },     [&] { console(); },   [&] { graphics(); }, [&] { layers(); },
        [&] { images(); },     [&] { audio(); },
    };
    // Stops at the first failed expectation, because from then on the model and the host may
    // disagree and later failures would say little. The cleanup below still runs.
    for (long i = 0; i < calls && !::testing::Test::HasFailure(); ++i)
      actions[below(actions.size())]();
    release_everything();
  }

 private:
  // `n` must not be zero, as it is the divisor. Callers that index a set therefore check first
  // that it is not empty.
  uint64_t below(uint64_t n) { return random_() % n; }
  bool chance(int percent) { return below(100) < uint64_t(percent); }

  // One draw in five is an edge value; the others lie in -1000 to 2999.
  int32_t any_int() {
    static const int32_t kEdges[] = {0, 1, -1, INT_MIN, INT_MAX, 959, 960, 639, 640, 65536};
    if (chance(20))
      return kEdges[below(std::size(kEdges))];
    return static_cast<int32_t>(below(4000)) - 1000;
  }
  // Edge values and negatives come through any_int() and wrap, so -1 arrives as 0xFFFFFFFF. The
  // other 70 percent are 0 to 299.
  uint32_t any_u32() {
    return chance(30) ? static_cast<uint32_t>(any_int()) : uint32_t(below(300));
  }

  // A live handle, a stale one, one of another set or a made-up value.
  uint64_t pick(const HandleSet& own, const HandleSet& other) {
    // Two draws in five try a live handle, one a stale one, one a live handle of the other kind.
    // The fifth, and a draw from an empty set, fall through to the made-up values below.
    switch (below(5)) {
      case 0:
      case 1:
        if (own.size() != 0)
          return own.all_live()[below(own.size())];
        break;
      case 2:
        if (!own.all_dead().empty())
          return own.all_dead()[below(own.all_dead().size())];
        break;
      case 3:
        if (other.size() != 0)
          return other.all_live()[below(other.size())];
        break;
    }
    static const uint64_t kMadeUp[] = {0, 1, 66, 0xdeadbeef, ~uint64_t{0}, uint64_t{1} << 63};
    return chance(50) ? kMadeUp[below(std::size(kMadeUp))] : random_();
  }

  void heap() {
    static const uint64_t kSizes[] = {0,    1,       16,           100,
                                      4096, 1 << 20, ~uint64_t{0}, uint64_t{1} << 62};
    switch (below(4)) {
      case 0: {
        void* block = api_.heap_alloc(kSizes[below(std::size(kSizes))]);
        if (block != nullptr)
          blocks_.add(reinterpret_cast<uint64_t>(block));
        return;
      }
      case 1: {
        uint64_t count = kSizes[below(std::size(kSizes))];
        uint64_t size = kSizes[below(std::size(kSizes))];
        // Dividing avoids the overflow it looks for, and the zero test guards the division. With
        // count 2^62 and size 16 the limit is 2^60 - 1, so the product overflows and the host must
        // return null. 4096 x 2^20 is 2^32, which fits and is asked for unless kLargestZeroedBlock
        // is smaller.
        const bool overflows = size != 0 && count > ~uint64_t{0} / size;
        if (!overflows && count * size > kLargestZeroedBlock)
          return;
        void* block = api_.heap_calloc(count, size);
        if (overflows) {
          EXPECT_EQ(block, nullptr) << count << " x " << size;
        }
        // Null is accepted for a product that fits, since the host may lack the memory; only what
        // was really handed out enters the model.
        if (block != nullptr)
          blocks_.add(reinterpret_cast<uint64_t>(block));
        return;
      }
      case 2: {
        uint64_t block = heap_pointer();
        bool owned = blocks_.live(block);
        int32_t freed = api_.heap_free(reinterpret_cast<void*>(block));
        // Freeing null succeeds, freeing a live block succeeds once, and any other address must be
        // refused with -1 instead of reaching the allocator.
        EXPECT_EQ(freed, owned || block == 0 ? 0 : -1) << std::hex << block;
        if (owned)
          blocks_.retire(block);
        return;
      }
      default: {
        uint64_t block = heap_pointer();
        bool owned = blocks_.live(block);
        // Only the first four sizes are used: 0, 1, 16 and 100.
        uint64_t size = kSizes[below(4)];
        void* moved = api_.heap_realloc(reinterpret_cast<void*>(block), size);
        if (block != 0 && !owned) {
          EXPECT_EQ(moved, nullptr) << std::hex << block;
        }
        // A null result with a nonzero size means the resize failed and the old block is still
        // owned, so it stays live. Size 0 gives the block up whatever is returned. A null block
        // acts as a plain allocation and only adds.
        if (owned && (moved != nullptr || size == 0))
          blocks_.retire(block);
        if (moved != nullptr)
          blocks_.add(reinterpret_cast<uint64_t>(moved));
      }
    }
  }

  // A block, a freed one that is not live again, an interior, a stack or a
  // made-up address.
  uint64_t heap_pointer() {
    uint64_t chosen = pick(blocks_, blocks_);
    // Moves 8 to 32 bytes on. The sum may happen to be the start of another live block, which is
    // why callers look the final address up in blocks_.
    if (chosen != 0 && chance(15))
      chosen += 8 * (1 + below(4));
    // The address of a local variable is readable memory but never a heap block.
    if (chance(5))
      chosen = reinterpret_cast<uint64_t>(&chosen);
    return chosen;
  }

  // All calls come from this one thread, so a lock on a mutex already in locked_ could never be
  // granted by anyone else; the host must answer -1 instead of blocking.
  void mutexes() {
    switch (below(4)) {
      case 0: {
        uint64_t m = api_.mutex_create();
        EXPECT_NE(m, 0u);
        mutexes_.add(m);
        return;
      }
      case 1: {
        uint64_t m = pick(mutexes_, conditions_);
        bool free = mutexes_.live(m) && !locked_.count(m);
        EXPECT_EQ(api_.mutex_lock(m), free ? 0 : -1);
        if (free)
          locked_.insert(m);
        return;
      }
      case 2: {
        uint64_t m = pick(mutexes_, conditions_);
        // Membership in locked_ is enough: a held mutex cannot be destroyed, so each entry here is
        // also live in mutexes_.
        bool held = locked_.count(m) != 0;
        EXPECT_EQ(api_.mutex_unlock(m), held ? 0 : -1);
        locked_.erase(m);
        return;
      }
      default: {
        uint64_t m = pick(mutexes_, conditions_);
        // The same condition as for locking: destroying a held mutex must fail and leave it
        // usable.
        bool free = mutexes_.live(m) && !locked_.count(m);
        EXPECT_EQ(api_.mutex_destroy(m), free ? 0 : -1);
        if (free)
          mutexes_.retire(m);
      }
    }
  }

  void conditions() {
    uint64_t c = pick(conditions_, mutexes_);
    bool live = conditions_.live(c);
    switch (below(5)) {
      case 0:
        c = api_.condition_create();
        EXPECT_NE(c, 0u);
        conditions_.add(c);
        return;
      case 1:
        EXPECT_EQ(api_.condition_signal(c), live ? 0 : -1);
        return;
      case 2:
        EXPECT_EQ(api_.condition_broadcast(c), live ? 0 : -1);
        return;
      case 3:
        EXPECT_EQ(api_.condition_destroy(c), live ? 0 : -1);
        if (live)
          conditions_.retire(c);
        return;
      default: {
        // A valid wait ends once the main thread has run a queued request.
        uint64_t m = pick(mutexes_, conditions_);
        // Both handles must be right: a live condition and a mutex this thread holds. Otherwise
        // the call must return -1 at once, without waiting.
        bool valid = live && locked_.count(m) != 0;
        // The request has to be queued before the wait, since no other thread of the fuzzer would
        // signal the condition. When none can be queued the wait is left out. The mutex stays in
        // locked_, because a finished wait holds it again.
        if (valid && !submit())
          return;
        EXPECT_EQ(api_.condition_wait(c, m), valid ? 0 : -1);
      }
    }
  }

  void threads() {
    // The fuzzer runs on the host's main thread, whose handle is 1 however many threads were
    // created.
    EXPECT_EQ(api_.thread_self(), 1u);
    switch (below(3)) {
      case 0: {
        static const uint32_t kStacks[] = {0, 1, 16384, 1 << 20, 8 << 20};
        uint64_t argument = random_();
        uint64_t t = api_.thread_create(chance(10) ? nullptr : echo_thread,
                                        reinterpret_cast<void*>(argument),
                                        kStacks[below(std::size(kStacks))]);
        // Creation may fail, with a null entry or an unsuitable stack size for instance, and is
        // not asserted; only a nonzero handle is tracked.
        if (t != 0) {
          threads_.add(t);
          thread_arguments_[t] = argument;
        }
        return;
      }
      case 1: {
        uint64_t t = pick(threads_, mutexes_);
        uint64_t result = 0;
        bool live = threads_.live(t);
        // One join in five passes null for the result, which must still succeed for a live thread;
        // the comparison below is then skipped.
        bool keep = chance(80);
        EXPECT_EQ(api_.thread_join(t, keep ? &result : nullptr), live ? 0 : -1);
        if (!live)
          return;
        if (keep) {
          EXPECT_EQ(result, thread_arguments_[t]);
        }
        threads_.retire(t);
        return;
      }
      default:
        EXPECT_EQ(api_.thread_yield(), 0);
    }
  }

  // Queues a request; false when the host is full, as the model expects.
  bool submit() {
    uint64_t a = below(1000);
    uint64_t id = api_.dispatch_submit(echo_work, a, 0, 0, 0);
    // The host holds 32 requests. A place is given back only when dispatch_wait reports the
    // request done, so finished requests nobody has claimed still count: with 32 in the model the
    // next submit must return 0, even after a poll.
    EXPECT_EQ(id == 0, requests_.size() == 32);
    if (id == 0)
      return false;
    requests_.add(id);
    request_values_[id] = static_cast<int32_t>(a);
    return true;
  }

  void dispatch() {
    switch (below(4)) {
      case 0:
        submit();
        return;
      case 1: {
        bool data = chance(50), size = chance(50);
        // A data address without a size, or a size without an address, must be refused. When the
        // two draws agree, a null function is tried instead. Neither may take up a place, so
        // nothing is added to the model.
        if (data != size) {
          EXPECT_EQ(api_.dispatch_submit(echo_work, 0, 0, data ? 8 : 0, size ? 8 : 0), 0u);
          return;
        }
        EXPECT_EQ(api_.dispatch_submit(nullptr, 0, 0, 0, 0), 0u);
        return;
      }
      case 2:
        EXPECT_GE(api_.dispatch_poll(), 0);
        return;
      default: {
        uint64_t id = pick(requests_, mutexes_);
        bool live = requests_.live(id);
        // Submitted values are 0 to 999, so -7 can only mean that no result was written, as when
        // null was passed.
        int32_t result = -7;
        int32_t done = api_.dispatch_wait(id, 0, chance(20) ? nullptr : &result);
        if (!live) {
          EXPECT_EQ(done, -1);
          return;
        }
        EXPECT_GE(done, 0);
        // Unless the wait reports 1 the request is still the host's and stays live, to be waited
        // for again later.
        if (done != 1)
          return;
        if (result != -7) {
          EXPECT_EQ(result, request_values_[id]);
        }
        requests_.retire(id);
      }
    }
  }

  // Names inside the scratch tree; with `dots`, also the tree itself and
  // its parent, which only reading calls get.
  std::string any_path(bool dots = false) {
    static const char* kNames[] = {"a", "b", "dir", "dir/x", "missing/y", "", "a\nb", ".", ".."};
    // The two dot names must stay last in kNames: without `dots` the range shrinks from 9 to 7,
    // which cuts off exactly those.
    return root_ + "/" + kNames[below(std::size(kNames) - (dots ? 0 : 2))];
  }
  const char* any_mode() {
    static const char* kModes[] = {"r",  "w", "a", "r+", "w+", "a+",
                                   "rb", "x", "",  "rw", "wx", nullptr};
    return kModes[below(std::size(kModes))];
  }

  void files() {
    if (chance(50)) {
      std::string path = any_path();
      uint64_t f = api_.fs_open(chance(5) ? nullptr : path.c_str(), any_mode());
      // Whether an open succeeds depends on files earlier actions made or removed, which the model
      // does not follow, so only the handle is recorded.
      if (f != 0)
        files_.add(f);
      return;
    }
    if (chance(30)) {
      std::string path = any_path();
      // Starts nonzero so that a failing call has to clear it: if the host left it untouched, the
      // expectation below would fail.
      uint64_t f = ~uint64_t{0};
      tavix_status status = api_.fs_open_flags(path.c_str(), any_u32() & 0x7F, &f);
      EXPECT_EQ(status == 0, f != 0);
      if (f != 0)
        files_.add(f);
      return;
    }
    uint64_t f = pick(files_, mutexes_);
    bool live = files_.live(f);
    EXPECT_EQ(api_.fs_close(f), live ? 0 : -1);
    if (live)
      files_.retire(f);
  }

  void transfers() {
    uint64_t f = pick(files_, mutexes_);
    bool live = files_.live(f);
    char buffer[256] = {};
    // At most 16 elements of 16 bytes, which is exactly the 256 bytes of the buffer.
    uint64_t size = below(17), count = below(17);
    switch (below(8)) {
      case 0:
        // A null buffer is passed only with a handle that is not live, where the call must return
        // 0 before touching the buffer.
        if (!live) {
          EXPECT_EQ(api_.fs_read(chance(10) ? nullptr : buffer, size, count, f), 0u);
        } else {
          EXPECT_LE(api_.fs_read(buffer, size, count, f), count);
        }
        return;
      case 1:
        if (!live) {
          EXPECT_EQ(api_.fs_write(chance(10) ? nullptr : buffer, size, count, f), 0u);
        } else {
          EXPECT_LE(api_.fs_write(buffer, size, count, f), count);
        }
        return;
      case 2:
        // Checks one direction only: success on a handle that is not live is wrong, while a live
        // file may refuse the offset or the origin, which runs from -1 to 3. The tell, flush and
        // character cases below use the same form.
        EXPECT_EQ(api_.fs_seek(f, any_int(), static_cast<int32_t>(below(5)) - 1) == 0 && !live,
                  false);
        return;
      case 3:
        EXPECT_EQ(api_.fs_tell(f) >= 0 && !live, false);
        return;
      case 4:
        api_.fs_eof(f);
        if (!live) {
          EXPECT_NE(api_.fs_error(f), 0);
        }
        return;
      case 5:
        // Handle 0 is left out of the check, so flushing it may succeed.
        EXPECT_EQ(api_.fs_flush(f) == 0 && !live && f != 0, false);
        return;
      case 6:
        EXPECT_EQ(api_.fs_getchar(f) >= 0 && !live, false);
        return;
      default:
        EXPECT_EQ(api_.fs_putchar(any_int(), f) >= 0 && !live, false);
    }
  }

  // Results are ignored apart from the way back after a change of directory: the model keeps no
  // picture of the tree, so these calls are only required to return.
  void paths() {
    std::string path = any_path(), other = any_path();
    // Points into `path`, so it is used only in the cases that do not assign `path` again.
    const char* first = chance(5) ? nullptr : path.c_str();
    path_entry entry;
    switch (below(7)) {
      case 0:
        api_.fs_mkdir(first);
        return;
      case 1:
        api_.fs_rmdir(first);
        return;
      case 2:
        api_.fs_remove(first);
        return;
      case 3:
        api_.fs_rename(first, chance(5) ? nullptr : other.c_str());
        return;
      case 4:
        api_.fs_make_dir_status(first);
        return;
      case 5:
        path = any_path(true);
        api_.fs_stat_path(path.c_str(), chance(10) ? nullptr : &entry);
        return;
      default:
        // Anywhere, and back into the scratch tree.
        path = any_path(true);
        if (api_.fs_chdir(path.c_str()) == 0) {
          EXPECT_EQ(api_.fs_chdir(root_.c_str()), 0);
        }
        api_.fs_last_error();
    }
  }

  void listings() {
    static path_entry entries[64];
    static path_entry_long long_entries[64];
    uint32_t count = 0;
    // Reaches 69, beyond the 64 entries of the arrays. The host has to cap a batch at 64: a
    // capacity of 69 allows at most 64 entries, one of 10 at most 10.
    uint32_t capacity = static_cast<uint32_t>(below(70));
    uint32_t start = chance(20) ? any_u32() : static_cast<uint32_t>(below(4));
    std::string path = any_path(true);
    switch (below(4)) {
      case 0:
        api_.fs_readdir(chance(20) ? any_int() : static_cast<int32_t>(below(4)),
                        chance(10) ? nullptr : &entries[0]);
        return;
      case 1:
        api_.fs_read_dir_batch(path.c_str(), start, chance(5) ? nullptr : entries, capacity,
                               chance(5) ? nullptr : &count);
        // When null was passed for the count it is still 0 and the check holds trivially.
        EXPECT_LE(count, std::min(capacity, 64u));
        return;
      case 2:
        api_.fs_read_dir_batch_long(path.c_str(), start, long_entries, capacity, &count);
        EXPECT_LE(count, std::min(capacity, 64u));
        return;
      default: {
        drive_record record;
        int32_t filled = api_.drive_info(any_u32(), chance(10) ? nullptr : &record);
        EXPECT_TRUE(filled == 0 || filled == 1);
      }
    }
  }

  void clocks() {
    // Taken before whatever the action does, so the last check shows that the clock never ran
    // backwards across a delay, a sleep or another clock call.
    uint64_t before = api_.time_ns();
    switch (below(5)) {
      case 0:
        api_.time_delay(below(100000));
        break;
      case 1: {
        date_time now;
        bool none = chance(10);
        EXPECT_EQ(api_.time_now(none ? nullptr : &now), none ? -1 : 0);
        break;
      }
      case 2:
        api_.runtime_sleep(static_cast<uint32_t>(below(2)));
        break;
      case 3:
        api_.time_unix();
        break;
      default:
        api_.time_ticks();
    }
    EXPECT_GE(api_.time_ns(), before);
  }

  void console() {
    uint32_t style = any_u32();
    // Styles 0 to 5 exist; anything above must be refused.
    EXPECT_EQ(api_.text_style(style), style <= 5 ? 0 : -1);
    api_.text_write(chance(50) ? nullptr : "");
    api_.input_poll();
    api_.input_char();
  }

  // Nothing is compared here. Coordinates and sizes often lie far outside the display, and the
  // calls must cope with them by clipping or ignoring.
  void graphics() {
    switch (below(9)) {
      case 0:
        api_.gfx_color(static_cast<uint32_t>(random_()));
        return;
      case 1:
        api_.gfx_pixel(any_int(), any_int());
        return;
      case 2:
        api_.gfx_getpixel(any_int(), any_int());
        return;
      case 3:
        api_.gfx_line(any_int(), any_int(), any_int(), any_int());
        return;
      case 4:
        api_.gfx_rect(any_int(), any_int(), any_int(), any_int());
        return;
      case 5:
        api_.gfx_fillrect(any_int(), any_int(), any_int(), any_int());
        return;
      case 6:
        api_.gfx_circle(any_int(), any_int(), any_int());
        return;
      case 7:
        api_.gfx_fillcircle(any_int(), any_int(), any_int());
        return;
      default:
        if (chance(10))
          api_.gfx_present();
        else
          api_.gfx_clear();
    }
  }

  // Sides up to a little beyond the display, and the edge values; larger
  // layers would only measure the machine's memory.
  int32_t layer_side() {
    // An edge value may meet an ordinary side or another edge, such as 65536 x 65536, and creation
    // may then fail; layers() accepts that.
    static const int32_t kEdges[] = {0, -1, 1, INT_MIN, INT_MAX, 65536};
    return chance(20) ? kEdges[below(std::size(kEdges))] : static_cast<int32_t>(below(1200));
  }

  // Six draws in ten use a live layer if there is one; the rest take any number, which may still
  // name a layer.
  void layers() {
    int32_t layer = layers_.size() != 0 && chance(60)
                        ? static_cast<int32_t>(layers_.all_live()[below(layers_.size())])
                        : any_int();
    switch (below(7)) {
      case 0: {
        // Keeps at most eight layers at a time, which bounds the memory they take.
        if (layers_.size() >= 8)
          return;
        int32_t made = api_.layer_create(layer_side(), layer_side());
        if (made >= 0 && !layers_.live(uint64_t(made)))
          layers_.add(uint64_t(made));
        return;
      }
      case 1:
        // The number may be one the model never recorded, so a successful destroy alone does not
        // permit retire(). A negative number wraps to a huge value that is never in the set, since
        // only results of 0 or more are added.
        if (api_.layer_destroy(layer) == 0 && layers_.live(uint64_t(layer)))
          layers_.retire(uint64_t(layer));
        return;
      case 2:
        api_.layer_select(layer);
        return;
      case 3:
        api_.layer_position(layer, any_int(), any_int());
        return;
      case 4:
        api_.layer_opacity(layer, any_u32());
        return;
      case 5:
        api_.layer_visible(layer, any_int());
        return;
      default:
        api_.layer_z(layer, any_int());
    }
  }

  void images() {
    static color_rect rects[8];
    static uint32_t pixels[64 * 64];
    if (chance(50)) {
      for (color_rect& r : rects)
        r = color_rect{any_int(), any_int(), any_int(), any_int(),
                       static_cast<uint32_t>(random_())};
      api_.gfx_fillrects(chance(10) ? nullptr : rects, static_cast<uint32_t>(below(9)));
      return;
    }
    // Whatever the image claims stays inside the 64 x 64 buffer.
    uint32_t width = static_cast<uint32_t>(below(65)), height = static_cast<uint32_t>(below(65));
    // Between `width` and 64: a width of 60 gives 60 to 64, and a width of 64 draws from below(1),
    // which is 0. With 64 rows the last pixel read is at 63 * 64 + 63 = 4095, the end of the
    // buffer.
    uint32_t stride = width + static_cast<uint32_t>(below(65 - width));
    api_.gfx_drawimage(chance(5) ? nullptr : pixels, width, height, stride, any_int(), any_int(),
                       any_u32(), any_u32());
  }

  void audio() {
    // The table may come without audio, in which case this slot is null and the others are not
    // called.
    if (api_.audio_open == nullptr)
      return;
    // Two samples for each of 512 frames, the largest count drawn below.
    static int16_t frames[2 * 512];
    switch (below(6)) {
      case 0:
        api_.audio_open(chance(50) ? 48000 : any_u32());
        return;
      case 1:
        EXPECT_LE(api_.audio_write(chance(10) ? nullptr : frames, below(513)), 512u);
        return;
      case 2:
        api_.audio_free();
        api_.audio_queued();
        return;
      case 3:
        api_.audio_volume(any_u32());
        // Whatever was asked for, the volume read back must have been limited to 100.
        EXPECT_LE(api_.audio_get_volume(), 100u);
        return;
      case 4:
        api_.audio_stop();
        return;
      default:
        api_.audio_write(frames, 0);
    }
  }

  // Leaves nothing behind for the next test: the run's shutdown would reap
  // threads and requests, but blocks, files, mutexes and conditions outlive it.
  void release_everything() {
    // The poll runs what is still queued on this thread, so that each wait below finds its request
    // done and returns 1.
    api_.dispatch_poll();
    for (uint64_t id : std::vector<uint64_t>(requests_.all_live()))
      EXPECT_EQ(api_.dispatch_wait(id, 0, nullptr), 1);
    for (uint64_t t : std::vector<uint64_t>(threads_.all_live()))
      EXPECT_EQ(api_.thread_join(t, nullptr), 0);
    // Must come before the mutexes are destroyed, because destroying a held one is refused.
    for (uint64_t m : locked_)
      EXPECT_EQ(api_.mutex_unlock(m), 0);
    for (uint64_t m : mutexes_.all_live())
      EXPECT_EQ(api_.mutex_destroy(m), 0);
    for (uint64_t c : conditions_.all_live())
      EXPECT_EQ(api_.condition_destroy(c), 0);
    for (uint64_t f : files_.all_live())
      api_.fs_close(f);  // a failed flush still closes
    for (uint64_t b : blocks_.all_live())
      EXPECT_EQ(api_.heap_free(reinterpret_cast<void*>(b)), 0);
    for (uint64_t l : layers_.all_live())
      api_.layer_destroy(static_cast<int32_t>(l));
    if (api_.audio_stop != nullptr)
      api_.audio_stop();
  }

  const tavix_api& api_;
  std::mt19937_64 random_;
  std::string root_;
  HandleSet blocks_, mutexes_, conditions_, threads_, requests_, files_, layers_;
  // Mutexes this thread holds, a subset of the live ones in mutexes_.
  std::set<uint64_t> locked_;
  // Written again at each creation, so a handle value the host reuses maps to its newest argument.
  std::map<uint64_t, uint64_t> thread_arguments_;
  std::map<uint64_t, int32_t> request_values_;
};

// The parameter is the seed of the random generator.
class SlotFuzz : public ::testing::TestWithParam<uint64_t> {};

TEST_P(SlotFuzz, EverySlotAgainstAModel) {
  TempDir dir;
  ASSERT_TRUE(dir.ok());
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  qorven::test::DummyDrivers drivers;
  long calls = qorven::test::test_scale("TAVIX_FUZZ_CALLS", 3000);
  std::string root = dir.path();
  // Relies on the directory's path ending in a slash; any_path() puts its own between the root and
  // the name.
  root.pop_back();  // no trailing slash
  run_in_host([&](const tavix_api& api) {
    // The fuzzer keeps a reference to the table, so it lives only within this call, while the host
    // is running.
    SlotFuzzer(api, GetParam(), root).run(calls);
    return 0;
  });
}

// Each seed is a test of its own with a fresh directory and an empty model, so a failing sequence
// can be run again alone.
INSTANTIATE_TEST_SUITE_P(FixedSeeds, SlotFuzz, ::testing::Values(1, 2, 3));

}  // namespace
