/*
 * Logs calls made through an application's table, one text line for each call that returns. A
 * single macro list describes the slots, and from it come the slot numbers, the table of formats
 * and the code that installs the wrappers. install saves each chosen slot's function and puts a
 * wrapper in its place; the wrapper calls the saved function, turns arguments and result into
 * 64-bit values and passes them to write_line, which formats them by the slot's letters. The
 * wrappers are plain functions without a context argument, so output file, thread lookup and lock
 * live in one global, and only one trace can run at a time.
 */
#include "slot_trace.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <string>
#include <type_traits>

#include "slot_families.h"

namespace tavix::capture {
namespace {

// Every function slot: its name, family, how each argument reads and how
// the result reads. s text, d signed, u unsigned, x hexadecimal, h thread or
// sync handle (a small number, as crash reports name threads), f file handle
// (the host's stream address, in hexadecimal), o open flags, F where the call
// writes a file handle (shown after the result), p address, S status, v no
// result.
#define TAVIX_TRACED_SLOTS(X)                        \
  X(text_write, kFamilyConsole, "s", 'v')            \
  X(runtime_sleep, kFamilyClock, "u", 'v')           \
  X(gfx_color, kFamilyGraphics, "x", 'v')            \
  X(gfx_clear, kFamilyGraphics, "", 'v')             \
  X(gfx_pixel, kFamilyGraphics, "dd", 'v')           \
  X(gfx_getpixel, kFamilyGraphics, "dd", 'x')        \
  X(gfx_line, kFamilyGraphics, "dddd", 'v')          \
  X(gfx_rect, kFamilyGraphics, "dddd", 'v')          \
  X(gfx_fillrect, kFamilyGraphics, "dddd", 'v')      \
  X(gfx_circle, kFamilyGraphics, "ddd", 'v')         \
  X(gfx_fillcircle, kFamilyGraphics, "ddd", 'v')     \
  X(gfx_present, kFamilyGraphics, "", 'v')           \
  X(layer_create, kFamilyLayers, "dd", 'd')          \
  X(layer_destroy, kFamilyLayers, "d", 'd')          \
  X(layer_select, kFamilyLayers, "d", 'd')           \
  X(layer_position, kFamilyLayers, "ddd", 'd')       \
  X(layer_opacity, kFamilyLayers, "du", 'd')         \
  X(layer_visible, kFamilyLayers, "dd", 'd')         \
  X(layer_z, kFamilyLayers, "dd", 'd')               \
  X(input_poll, kFamilyInput, "", 'v')               \
  X(input_char, kFamilyInput, "", 'd')               \
  X(fs_open, kFamilyFiles, "ss", 'f')                \
  X(fs_close, kFamilyFiles, "f", 'd')                \
  X(fs_read, kFamilyFiles, "puuf", 'u')              \
  X(fs_write, kFamilyFiles, "puuf", 'u')             \
  X(fs_seek, kFamilyFiles, "fdd", 'd')               \
  X(fs_tell, kFamilyFiles, "f", 'd')                 \
  X(fs_eof, kFamilyFiles, "f", 'd')                  \
  X(fs_error, kFamilyFiles, "f", 'd')                \
  X(fs_flush, kFamilyFiles, "f", 'd')                \
  X(fs_getchar, kFamilyFiles, "f", 'd')              \
  X(fs_putchar, kFamilyFiles, "df", 'd')             \
  X(fs_remove, kFamilyPaths, "s", 'd')               \
  X(fs_rename, kFamilyPaths, "ss", 'd')              \
  X(fs_mkdir, kFamilyPaths, "s", 'd')                \
  X(fs_rmdir, kFamilyPaths, "s", 'd')                \
  X(fs_chdir, kFamilyPaths, "s", 'd')                \
  X(fs_readdir, kFamilyPaths, "dp", 'd')             \
  X(fs_last_error, kFamilyFiles, "", 'x')            \
  X(disk_read, kFamilyPaths, "", 'S')                \
  X(disk_write, kFamilyPaths, "", 'S')               \
  X(disk_flush, kFamilyPaths, "", 'S')               \
  X(time_ticks, kFamilyClock, "", 'u')               \
  X(time_ns, kFamilyClock, "", 'u')                  \
  X(time_delay, kFamilyClock, "u", 'u')              \
  X(time_now, kFamilyClock, "p", 'd')                \
  X(time_unix, kFamilyClock, "", 'u')                \
  X(audio_open, kFamilyAudio, "u", 'd')              \
  X(audio_write, kFamilyAudio, "pu", 'u')            \
  X(audio_free, kFamilyAudio, "", 'u')               \
  X(audio_queued, kFamilyAudio, "", 'u')             \
  X(audio_stop, kFamilyAudio, "", 'v')               \
  X(audio_volume, kFamilyAudio, "u", 'v')            \
  X(drive_info, kFamilyPaths, "up", 'd')             \
  X(text_style, kFamilyConsole, "u", 'd')            \
  X(thread_create, kFamilyThreads, "ppu", 'h')       \
  X(thread_yield, kFamilyThreads, "", 'd')           \
  X(thread_join, kFamilyThreads, "hp", 'd')          \
  X(thread_self, kFamilyThreads, "", 'h')            \
  X(mutex_create, kFamilySync, "", 'h')              \
  X(mutex_destroy, kFamilySync, "h", 'd')            \
  X(mutex_lock, kFamilySync, "h", 'd')               \
  X(mutex_unlock, kFamilySync, "h", 'd')             \
  X(condition_create, kFamilySync, "", 'h')          \
  X(condition_destroy, kFamilySync, "h", 'd')        \
  X(condition_wait, kFamilySync, "hh", 'd')          \
  X(condition_signal, kFamilySync, "h", 'd')         \
  X(condition_broadcast, kFamilySync, "h", 'd')      \
  X(gfx_fillrects, kFamilyGraphics, "pu", 'v')       \
  X(gfx_drawimage, kFamilyGraphics, "puuudduu", 'v') \
  X(heap_alloc, kFamilyHeap, "u", 'p')               \
  X(heap_calloc, kFamilyHeap, "uu", 'p')             \
  X(heap_realloc, kFamilyHeap, "pu", 'p')            \
  X(heap_free, kFamilyHeap, "p", 'd')                \
  X(dispatch_submit, kFamilyDispatch, "puuuu", 'u')  \
  X(dispatch_wait, kFamilyDispatch, "uup", 'd')      \
  X(dispatch_poll, kFamilyDispatch, "", 'd')         \
  X(audio_get_volume, kFamilyAudio, "", 'u')         \
  X(fs_stat_path, kFamilyPaths, "sp", 'S')           \
  X(fs_open_flags, kFamilyFiles, "soF", 'S')         \
  X(fs_make_dir_status, kFamilyPaths, "s", 'S')      \
  X(fs_read_dir_batch, kFamilyPaths, "supup", 'S')   \
  X(fs_read_dir_batch_long, kFamilyPaths, "supup", 'S')

// Numbers the slots in list order. kSlots is expanded from the same list, so kSlots[kSlot_name] is
// that slot's entry wherever a new slot is added, and kSlotCount, coming last, is the number of
// slots.
enum SlotIndex : size_t {
#define TAVIX_SLOT_INDEX(name, family, arguments, result) kSlot_##name,
  TAVIX_TRACED_SLOTS(TAVIX_SLOT_INDEX)
#undef TAVIX_SLOT_INDEX
      kSlotCount
};

struct SlotInfo {
  const char* name;
  uint32_t family;
  // One letter for each parameter, in order. write_line picks the letter by position without
  // checking the length, so a slot whose signature gains a parameter needs another letter here.
  const char* arguments;
  char result;
};

constexpr std::array<SlotInfo, kSlotCount> kSlots = {{
#define TAVIX_SLOT_INFO(name, family, arguments, result) {#name, family, arguments, result},
    TAVIX_TRACED_SLOTS(TAVIX_SLOT_INFO)
#undef TAVIX_SLOT_INFO
}};

struct TraceState {
  OutputFile* out = nullptr;
  // The host's own function, not the table's slot: that slot may hold a wrapper, and write_line
  // calling it would trace itself without end.
  TAVIX_CALL tavix_handle (*thread_self)() = nullptr;
  std::mutex writing;
};

TraceState Trace;

// Counts bytes of the source text, not of the output: 48 control bytes shown as \x01 take 192
// characters.
constexpr size_t kTextShown = 48;

struct NamedStatus {
  uint64_t value;
  const char* name;
};

constexpr std::array<NamedStatus, 11> kStatuses = {{
    {EFI_SUCCESS, "EFI_SUCCESS"},
    {EFI_INVALID_PARAMETER, "EFI_INVALID_PARAMETER"},
    {EFI_UNSUPPORTED, "EFI_UNSUPPORTED"},
    {EFI_BAD_BUFFER_SIZE, "EFI_BAD_BUFFER_SIZE"},
    {EFI_DEVICE_ERROR, "EFI_DEVICE_ERROR"},
    {EFI_WRITE_PROTECTED, "EFI_WRITE_PROTECTED"},
    {EFI_OUT_OF_RESOURCES, "EFI_OUT_OF_RESOURCES"},
    {EFI_VOLUME_FULL, "EFI_VOLUME_FULL"},
    {EFI_NOT_FOUND, "EFI_NOT_FOUND"},
    {EFI_ACCESS_DENIED, "EFI_ACCESS_DENIED"},
    {EFI_ALREADY_STARTED, "EFI_ALREADY_STARTED"},
}};

std::string hexadecimal(uint64_t value) {
  // The longest value needs 19 bytes: 0x, 16 digits and the terminator.
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
  return text;
}

// Quoted, escaped and cut after kTextShown characters.
std::string quoted_text(uint64_t address) {
  if (address == 0)
    return "NULL";
  const char* text = reinterpret_cast<const char*>(address);
  std::string out = "\"";
  size_t i = 0;
  // The text must be readable up to its terminator or, when longer, through byte 48, which is
  // looked at to decide on the dots.
  for (; text[i] != 0 && i < kTextShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c >= 0x7F) {
      // Bytes outside printable ASCII are escaped one by one, so a character of several UTF-8
      // bytes shows as several \x groups and the trace stays plain ASCII. Each group is four
      // characters and a terminator.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
  // The loop ended before the terminator, so text was cut. A text of exactly 48 bytes ends at its
  // terminator and gets no dots.
  if (text[i] != 0)
    out += "...";
  return out;
}

struct NamedFlag {
  uint32_t bit;
  const char* name;
};

constexpr std::array<NamedFlag, 6> kOpenFlags = {{
    {FS_OPEN_READ, "READ"},
    {FS_OPEN_WRITE, "WRITE"},
    {FS_OPEN_CREATE, "CREATE"},
    {FS_OPEN_EXCLUSIVE, "EXCLUSIVE"},
    {FS_OPEN_TRUNCATE, "TRUNCATE"},
    {FS_OPEN_APPEND, "APPEND"},
}};

// READ|WRITE|CREATE; bits without a name as one hexadecimal rest.
std::string open_flag_names(uint64_t flags) {
  std::string names;
  const auto add = [&names](const std::string& name) {
    if (!names.empty())
      names += '|';
    names += name;
  };
  for (const NamedFlag& flag : kOpenFlags) {
    if ((flags & flag.bit) != 0) {
      add(flag.name);
      // Clearing each named bit leaves only the unnamed ones for the rest below.
      flags &= ~uint64_t{flag.bit};
    }
  }
  // No flags at all still print something: 0x0.
  if (flags != 0 || names.empty())
    add(hexadecimal(flags));
  return names;
}

std::string status_name(uint64_t value) {
  for (const NamedStatus& status : kStatuses) {
    if (status.value == value)
      return status.name;
  }
  // A status missing from the table keeps its full value, so nothing is lost in the trace.
  return hexadecimal(value);
}

std::string readable(char kind, uint64_t bits) {
  switch (kind) {
    case 's':
      return quoted_text(bits);
    case 'd':
      return std::to_string(static_cast<int64_t>(bits));
    case 'x':
      return hexadecimal(bits);
    case 'f':
    case 'F':
    case 'p':
      return bits == 0 ? "NULL" : hexadecimal(bits);
    case 'o':
      return open_flag_names(bits);
    case 'S':
      return status_name(bits);
    // Takes the letters u and h, both printed as plain decimal.
    default:
      return std::to_string(bits);
  }
}

// " -> HANDLE" for a call that wrote a file handle where an argument
// points, once it reports success; otherwise nothing.
std::string written_handle(const SlotInfo& info, std::initializer_list<uint64_t> arguments,
                           const uint64_t* result) {
  // The pointed-to handle is read only after a reported success, since a failed call need not have
  // written it. Slots that return a count or a number also pass here when it is zero, but they
  // have no F argument and so add nothing.
  if (result == nullptr || *result != EFI_SUCCESS)
    return "";
  size_t i = 0;
  for (uint64_t bits : arguments) {
    if (info.arguments[i++] == 'F' && bits != 0)
      return " -> " + readable('f', *reinterpret_cast<const tavix_handle*>(bits));
  }
  return "";
}

// Builds one line such as "[1] mutex_lock(5) = 0" for thread 1 locking handle 5 with result 0. A
// null result marks a call that returns nothing, and the line then ends after the bracket, apart
// from the newline.
void write_line(size_t slot, std::initializer_list<uint64_t> arguments, const uint64_t* result) {
  const SlotInfo& info = kSlots[slot];
  std::string line = '[' + std::to_string(Trace.thread_self()) + "] " + info.name + '(';
  size_t i = 0;
  for (uint64_t bits : arguments) {
    if (i != 0)
      line += ", ";
    line += readable(info.arguments[i++], bits);
  }
  line += ')';
  if (result != nullptr)
    line += " = " + readable(info.result, *result);
  line += written_handle(info, arguments, result);
  line += '\n';
  // Only the write is under the lock: the line is complete by then, so threads format in parallel
  // and their lines do not mix.
  std::lock_guard<std::mutex> lock(Trace.writing);
  Trace.out->write(line.data(), line.size());
}

// Any argument or result as 64 bits: signed values widened with their sign.
template <typename T>
uint64_t bits_of(T value) {
  // Widening with the sign lets the letter d recover the number: a 32-bit -1 becomes 64 one bits,
  // which readable casts back to -1.
  if constexpr (std::is_pointer_v<T>)
    return reinterpret_cast<uint64_t>(value);
  else if constexpr (std::is_signed_v<T>)
    return static_cast<uint64_t>(static_cast<int64_t>(value));
  else
    return static_cast<uint64_t>(value);
}

// Declared without a body, so a slot that does not match the function pointer form below fails to
// compile.
template <size_t Slot, typename Function>
struct Traced;

template <size_t Slot, typename R, typename... A>
struct Traced<Slot, R(TAVIX_CALL*)(A...)> {
  // The function the wrapper replaced. The slot number is a template argument so that slots with
  // the same signature still get separate copies; without it they would share one inner, and the
  // last one installed would be called for all of them.
  static inline R(TAVIX_CALL* inner)(A...) = nullptr;

  static TAVIX_CALL R call(A... arguments) {
    if constexpr (std::is_void_v<R>) {
      inner(arguments...);
      // Written after the call, so lines stand in the order calls finish, and one that blocks,
      // such as condition_wait, appears once it returns. Text arguments are therefore also read
      // after the call and show what the memory holds then.
      write_line(Slot, {bits_of(arguments)...}, nullptr);
    } else {
      const R result = inner(arguments...);
      // Converted into a local because write_line takes a pointer, where null means no result. The
      // application gets the original result, untouched by the formatting.
      const uint64_t bits = bits_of(result);
      write_line(Slot, {bits_of(arguments)...}, &bits);
      return result;
    }
  }
};

}  // namespace

// Keeps a pointer to out, which must outlive the trace. This must run before any wrapper is
// called, since write_line uses the file and thread_self without testing them.
SlotTrace::SlotTrace(OutputFile& out, const tavix_api& host, uint32_t families) {
  Trace.out = &out;
  Trace.thread_self = host.thread_self;
  families_ = families;
}

SlotTrace::~SlotTrace() {
  // The wrappers stay in the table after this, so traced calls must have ended before the trace is
  // destroyed.
  Trace.out = nullptr;
}

// Wraps whatever each slot holds at this moment, so replacements made earlier are called through
// the trace, and one made later would bypass it. Call it once for a table: a second call would
// save the wrapper as its own inner function, and it would call itself. A null slot stays null, so
// an application that tests for a slot still finds it absent.
void SlotTrace::install(tavix_api& table) {
#define TAVIX_TRACE_SLOT(name, family, arguments, result)            \
  if ((families_ & (family)) != 0 && table.name != nullptr) {        \
    using Wrapper = Traced<kSlot_##name, decltype(tavix_api::name)>; \
    Wrapper::inner = table.name;                                     \
    table.name = Wrapper::call;                                      \
  }
  TAVIX_TRACED_SLOTS(TAVIX_TRACE_SLOT)
#undef TAVIX_TRACE_SLOT
}

}  // namespace tavix::capture
