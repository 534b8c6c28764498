/** \file
 * The TAVIX application interface: the table a host hands to an
 * application, the launch descriptor the application hands to the host, and
 * the records, constants and status values that cross between them.
 *
 * An application is built once against this header and runs unchanged
 * under `libqorven.so` (Linux) and `qorven.dll` (Windows). It starts through
 * TavixRun() with a ::tavix_descriptor; once the host accepts it, its entry
 * receives a ::tavix_api and reaches everything through that table.
 *
 * - **Calling convention:** every function across the boundary (TavixRun,
 *   the entry, every slot of ::tavix_api, thread entries and dispatch work
 *   functions) uses the Microsoft x64 convention; #TAVIX_CALL says so.
 *   No floating-point value crosses. The entry starts with the default
 *   floating-point state (MXCSR 0x1F80).
 * - **Optional slots:** a slot the host does not provide is null; test it
 *   before calling. Which slots may be null is said at each one.
 * - **Threads:** the table's slots may be called from any application
 *   thread unless a slot says otherwise. Drawing, layers, presentation and
 *   input are not locked: use them from one thread at a time.
 * - **Handles** (::tavix_handle) are opaque; 0 means none or failure. The
 *   main thread's handle is 1.
 * - **Failures** come back as results (-1, 0, null or a ::tavix_status), as
 *   each slot says; no slot throws or ends the program. The file slots also
 *   keep one process-wide last error (tavix_api::fs_last_error), whose
 *   values differ by host: read it through tavix_error_kind_of().
 * - **Pixels** are 32-bit 0xAARRGGBB with straight (not premultiplied)
 *   alpha. **Audio** frames are interleaved stereo signed 16-bit samples,
 *   left first, at 48000 or 44100 Hz.
 * - **Keys** are USB HID usage codes; <tavix/keys.h> names them.
 *
 * Where the two hosts differ, each declaration says so; \ref host_differences
 * gathers every difference with the portable way to write the code.
 *
 * Valid C11 and C++20. */
#ifndef TAVIX_TAVIX_H
#define TAVIX_TAVIX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define TAVIX_CALL
#else
/** Marks a function type that uses the Microsoft x64 convention, as every
 * call across the boundary does (the platform's own convention on Windows). */
#define TAVIX_CALL __attribute__((ms_abi))
#endif

/// \cond LAYOUT_CHECKS
/* TAVIX_STATIC_ASSERT: the compile-time layout checks at the end, in C and
 * C++ alike; not part of the interface. */
#ifdef __cplusplus
#define TAVIX_STATIC_ASSERT static_assert
extern "C" {
#else
#define TAVIX_STATIC_ASSERT _Static_assert
#endif
/// \endcond

/** Size of the interface table in bytes (tavix_api::size). */
#define TAVIX_API_SIZE 1576u
/** Interface revision the hosts offer (tavix_api::api_level). */
#define TAVIX_API_LEVEL 23u
/** Width of the display and of layer 0, in pixels. */
#define TAVIX_DISPLAY_WIDTH 960u
/** Height of the display and of layer 0, in pixels. */
#define TAVIX_DISPLAY_HEIGHT 640u

/** \name Service bits
 * Bits of tavix_descriptor::services and of a host's offer. A host accepts an
 * application only when it offers every bit the descriptor asks for.
 * \{ */
/** Base service; both hosts always offer it. */
#define SERVICE_BASE_0 0x1ull
/** Graphics. Linux: always offered, also without a display (drawing then
 * reaches memory only). Windows: only when its window was created, so on a
 * machine without a desktop (Wine without an X display) every application
 * is refused, since the start-up code requires this bit. */
#define SERVICE_GRAPHICS 0x2ull
/** Keyboard and mouse input; both hosts always offer it. */
#define SERVICE_INPUT 0x4ull
/** Clocks. Linux: always. Windows: when the performance counter works;
 * without it the clocks count milliseconds (tick_rate 1000). */
#define SERVICE_CLOCK 0x8ull
/** Audio output. Linux: when SDL's audio starts and finds a playback device.
 * Windows: when a stream opens at 48000 Hz or, failing that, 44100 Hz. */
#define SERVICE_AUDIO 0x10ull
/** Base service; both hosts always offer it. */
#define SERVICE_BASE_5 0x20ull
/** Base service; both hosts always offer it. */
#define SERVICE_BASE_6 0x40ull
/** Threads that really run at the same time: neither host offers it
 * (application threads take turns), so asking for it is always refused. */
#define SERVICE_PARALLEL_THREADS 0x100ull
/** Base service; both hosts always offer it. */
#define SERVICE_BASE_9 0x200ull
/** What the application start-up code always requires (bits 0, 1, 2, 3, 5, 6);
 * add more through tavix_app_required_services. */
#define SERVICES_STARTUP 0x6Full
/** What the Linux core always offers (bits 0, 1, 2, 3, 5, 6, 9); audio is
 * added when it works. Windows starts from 0x265 and adds graphics, clock and
 * audio as they work. */
#define SERVICES_BASE 0x26Full
/** \} */

/** \name Status values
 * Results of the status-returning slots (fs_open_flags, fs_stat_path,
 * fs_make_dir_status, the batch listings, the disk slots), in the UEFI
 * encoding: 0 success, bit 63 set for an error. Both hosts return the same
 * status for the same failure; the Windows host also keeps them in
 * tavix_api::fs_last_error.
 * \{ */
/** Success. */
#define EFI_SUCCESS 0ull
/** A null pointer, a bad flag word or count, an empty or (Windows) non-UTF-8
 * path; on Windows also a batch listing of a file (Linux: #EFI_NOT_FOUND). */
#define EFI_INVALID_PARAMETER 0x8000000000000002ull
/** An entry that is neither a regular file nor a directory; the disk slots. */
#define EFI_UNSUPPORTED 0x8000000000000003ull
/** A name or path too long for the record, or a file of 4 GiB or more. */
#define EFI_BAD_BUFFER_SIZE 0x8000000000000004ull
/** Any failure that no other status describes. */
#define EFI_DEVICE_ERROR 0x8000000000000007ull
/** A read-only file system (Linux). */
#define EFI_WRITE_PROTECTED 0x8000000000000008ull
/** Out of memory, or all 64 file handles in use. */
#define EFI_OUT_OF_RESOURCES 0x8000000000000009ull
/** No space left on the volume. */
#define EFI_VOLUME_FULL 0x800000000000000Bull
/** The path or one of its directories does not exist. */
#define EFI_NOT_FOUND 0x800000000000000Eull
/** Permission denied; on Windows also an existing target of fs_rename, and
 * in fs_last_error an existing entry of fs_mkdir. */
#define EFI_ACCESS_DENIED 0x800000000000000Full
/** The entry already exists (fs_open_flags with FS_OPEN_EXCLUSIVE,
 * fs_make_dir_status). */
#define EFI_ALREADY_STARTED 0x8000000000000014ull
/** \} */

/** \name Open flags
 * Bits of the flag word of tavix_api::fs_open_flags. At least one of read and
 * write is required, exclusive needs create, truncate and append need write;
 * any other bit or combination gives #EFI_INVALID_PARAMETER.
 * \{ */
#define FS_OPEN_READ 0x01u      /**< Open for reading. */
#define FS_OPEN_WRITE 0x02u     /**< Open for writing. */
#define FS_OPEN_CREATE 0x04u    /**< Create the file when it does not exist. */
#define FS_OPEN_EXCLUSIVE 0x08u /**< Fail with #EFI_ALREADY_STARTED when it exists. */
#define FS_OPEN_TRUNCATE 0x10u  /**< Cut an existing file to length 0. */
#define FS_OPEN_APPEND 0x20u    /**< Every write goes to the end of the file. */
/** \} */

/** \name Limits
 * Limits that both hosts share, and the portable bound of each limit in
 * which they differ (the smaller host's). Code that stays within the
 * portable bounds meets the same limits on both hosts.
 * \{ */
/** Application layers at once (numbers 1 to 63), both hosts. */
#define TAVIX_MAX_LAYERS 63
/** Open file handles at once, both hosts; then fs_open gives 0. */
#define TAVIX_MAX_FILES 64
/** Dispatch requests submitted and not yet collected, both hosts. */
#define TAVIX_MAX_DISPATCH_REQUESTS 32
/** Frames the audio queue holds, both hosts. */
#define TAVIX_AUDIO_QUEUE_FRAMES 16384u
/** Typed characters waiting for input_char; later ones are dropped. */
#define TAVIX_CHARACTER_QUEUE 256
/** Largest capacity of one page of fs_read_dir_batch and its long form. */
#define TAVIX_DIR_BATCH_MAX 64u
/** Worker threads at once on Linux (finished but unjoined ones count). */
#define TAVIX_LINUX_MAX_WORKERS 62
/** Worker threads at once on Windows (finished but unjoined ones count). */
#define TAVIX_WINDOWS_MAX_WORKERS 15
/** Worker threads at once that both hosts grant. */
#define TAVIX_PORTABLE_MAX_WORKERS 15
/** Mutexes at once on Linux (and as many conditions), memory permitting. */
#define TAVIX_LINUX_MAX_MUTEXES 16777216
/** Mutexes at once on Windows. */
#define TAVIX_WINDOWS_MAX_MUTEXES 32
/** Conditions at once on Windows. */
#define TAVIX_WINDOWS_MAX_CONDITIONS 32
/** Mutexes at once that both hosts grant. */
#define TAVIX_PORTABLE_MAX_MUTEXES 32
/** Conditions at once that both hosts grant. */
#define TAVIX_PORTABLE_MAX_CONDITIONS 32
/** Smallest explicit stack size (bytes) the Windows host accepts. */
#define TAVIX_WINDOWS_MIN_STACK 16384u
/** Largest explicit stack size (bytes) the Windows host accepts. */
#define TAVIX_WINDOWS_MAX_STACK 1048576u
/** Stack (bytes) a Windows worker gets for stack size 0; Linux gives the
 * system's default thread stack (8 MiB on Debian) instead. */
#define TAVIX_WINDOWS_DEFAULT_STACK 65536u
/** \} */

/** A host-issued handle of a thread, mutex, condition or file; 0 is none. */
typedef uint64_t tavix_handle;
/** A status value (#EFI_SUCCESS or one of the EFI_ errors). */
typedef uint64_t tavix_status;

/** The launch descriptor: 32 bytes, built by the application, read by the
 * host during TavixRun() only. tavix_startup_descriptor() makes one. */
typedef struct tavix_descriptor {
  /** Must be 32 (sizeof(tavix_descriptor)); no other field is read otherwise. */
  uint32_t size;
  uint16_t version_major; /**< Must be 1. */
  uint16_t version_minor; /**< Must be 0. */
  /** Leading bytes of the table the application uses; at most 1576. */
  uint64_t api_bytes;
  /** Interface revision the application was built for; at most 23. */
  uint64_t api_level;
  /** Service bits the application requires; each must be offered. */
  uint64_t services;
} tavix_descriptor;

/** One directory entry or the metadata of one path (268 bytes), filled by
 * fs_readdir, fs_stat_path and fs_read_dir_batch. */
typedef struct path_entry {
  /** The name, NUL-terminated, at most 255 bytes: the file system's bytes on
   * Linux, UTF-8 on Windows. Empty for fs_stat_path. */
  char name[256];
  /** Length in bytes; 0 for a directory. A file of 4 GiB or more is refused
   * by fs_stat_path (#EFI_BAD_BUFFER_SIZE) and listed by fs_readdir and the
   * batch listings as 0xFFFFFFFF (fs_seek to its end and fs_tell give its
   * length). */
  uint32_t size;
  uint32_t directory; /**< 1 for a directory, 0 for a file. */
  /** Last change, FAT date in local time: (year - 1980) << 9 | month << 5 |
   * day; 0 when unknown (always 0 from Linux's fs_readdir). */
  uint16_t date;
  /** Last change, FAT time in local time: hour << 11 | minute << 5 |
   * second / 2; 0 when unknown. */
  uint16_t time;
} path_entry;

/** A directory entry with a long name (780 bytes), filled by
 * fs_read_dir_batch_long; fields as in ::path_entry. */
typedef struct path_entry_long {
  /** The name, NUL-terminated, at most 765 bytes, the rest 0. */
  char name[768];
  uint32_t size;      /**< As path_entry::size. */
  uint32_t directory; /**< As path_entry::directory. */
  uint16_t date;      /**< As path_entry::date. */
  uint16_t time;      /**< As path_entry::time. */
} path_entry_long;

/** One volume (24 bytes), filled by tavix_api::drive_info. */
typedef struct drive_record {
  /** Linux: '/'. Windows: the drive letter, upper case. */
  char letter;
  /** NUL-terminated kind. Linux: empty. Windows: "WIN" (fixed or unknown),
   * "REMOV", "NET", "CDROM" or "RAM". */
  char kind[9];
  /** 1 when writable. Linux: whether the current directory is writable.
   * Windows: unless the volume is read-only. */
  uint8_t writable;
  /** 1 for the volume of the current directory. Linux: 0. */
  uint8_t current;
  uint32_t reserved; /**< 0. */
  /** Total size in bytes. Linux: 0 (not known). */
  uint64_t capacity;
} drive_record;

/** A calendar date and time in UTC (12 bytes), filled by tavix_api::time_now. */
typedef struct date_time {
  uint16_t year;   /**< For example 2027. */
  uint8_t month;   /**< 1 to 12. */
  uint8_t day;     /**< 1 to 31. */
  uint8_t hour;    /**< 0 to 23. */
  uint8_t minute;  /**< 0 to 59. */
  uint8_t second;  /**< 0 to 60 (a leap second). */
  uint8_t weekday; /**< 0 Sunday to 6 Saturday. */
  /** 0 to 999999999. Windows counts whole milliseconds only. */
  uint32_t nanosecond;
} date_time;

/** One rectangle of tavix_api::gfx_fillrects (20 bytes); may sit at any
 * address. */
typedef struct color_rect {
  int32_t x;      /**< Left column in the selected layer's pixels. */
  int32_t y;      /**< Top row. */
  int32_t width;  /**< Columns; nothing is drawn when it is 0 or less. */
  int32_t height; /**< Rows; nothing is drawn when it is 0 or less. */
  uint32_t color; /**< 0xAARRGGBB, blended like the drawing colour. */
} color_rect;

/** An application thread's entry: receives the argument of thread_create;
 * its result is what thread_join hands back. */
typedef TAVIX_CALL uint64_t (*tavix_thread_entry)(void* argument);
/** A dispatch work function, run on the main thread with the four values
 * given to dispatch_submit; its result is what dispatch_wait hands back. */
typedef TAVIX_CALL int32_t (*tavix_dispatch_work)(uint64_t a, uint64_t b, uint64_t data,
                                                  uint32_t size);

/** The interface table: 1576 bytes, owned by the host, valid from the entry
 * call until the entry returns (do not keep the pointer beyond it). The
 * application only reads it. A null function slot is a service the host
 * lacks. */
typedef struct tavix_api {
  /** \name Header and console
   * \{ */
  /** Table size in bytes: #TAVIX_API_SIZE (1576). */
  uint64_t size;
  /** Interface revision: #TAVIX_API_LEVEL (23). */
  uint64_t api_level;
  /** The command line after the program name, NUL-terminated UTF-8, empty
   * when there is none. Linux: the arguments joined by single blanks (no
   * quoting), at most 4095 bytes. Windows: the rest of the command line as
   * typed, quotes included. */
  const char* arguments;
  /** Writes NUL-terminated text to the console as it is (no newline added);
   * null writes nothing. Linux: standard output, flushed each call.
   * Windows: the process's standard output handle. */
  TAVIX_CALL void (*text_write)(const char* text);
  /** Sleeps at least `milliseconds`, letting other application threads run;
   * on the main thread it also runs pending dispatch requests meanwhile.
   * Windows: 0 only yields. */
  TAVIX_CALL void (*runtime_sleep)(uint32_t milliseconds);
  /** Display width in pixels: 960. */
  uint32_t display_width;
  /** Display height in pixels: 640. */
  uint32_t display_height;
  /** \} */

  /** \name Graphics
   * Drawing goes into the selected layer (layer 0, 960 x 640, unless
   * layer_select chose another); coordinates are pixels of that layer, and
   * whatever falls outside it is clipped silently. Colours are 0xAARRGGBB
   * with straight alpha and are blended source-over. Nothing is shown until
   * gfx_present. The same code serves both hosts. Linux without a working
   * multimedia set-up: these slots do nothing and the int results are -1
   * (gfx_getpixel 0).
   * \{ */
  /** Sets the drawing colour (0xAARRGGBB) of the primitives; 0xFFFFFFFF at
   * start. */
  TAVIX_CALL void (*gfx_color)(uint32_t color);
  /** Stores the drawing colour into every pixel of the selected layer (not
   * blended); layer 0 always stays opaque. At start layer 0 is opaque black
   * on Linux and opaque white on Windows: clear it before the first frame. */
  TAVIX_CALL void (*gfx_clear)(void);
  /** Blends the drawing colour into one pixel. */
  TAVIX_CALL void (*gfx_pixel)(int32_t x, int32_t y);
  /** The pixel at x, y of the selected layer as stored; 0 outside it. */
  TAVIX_CALL uint32_t (*gfx_getpixel)(int32_t x, int32_t y);
  /** Blends a one-pixel line from x0, y0 to x1, y1, both ends included. */
  TAVIX_CALL void (*gfx_line)(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  /** Blends the one-pixel outline of a rectangle, each pixel once; nothing
   * for a width or height of 0 or less. */
  TAVIX_CALL void (*gfx_rect)(int32_t x, int32_t y, int32_t width, int32_t height);
  /** Blends a filled rectangle; nothing for a width or height of 0 or less. */
  TAVIX_CALL void (*gfx_fillrect)(int32_t x, int32_t y, int32_t width, int32_t height);
  /** Blends the outline of a circle around cx, cy of the given radius. */
  TAVIX_CALL void (*gfx_circle)(int32_t cx, int32_t cy, int32_t radius);
  /** Blends a filled circle around cx, cy of the given radius. */
  TAVIX_CALL void (*gfx_fillcircle)(int32_t cx, int32_t cy, int32_t radius);
  /** Composes the visible layers (layer 0, then the others by increasing z,
   * equal z in number order, each at its position and opacity) and shows
   * them in the window. Linux: the window opens at the first gfx_present or
   * input_poll. Windows: a console program's window appears at its first
   * gfx_present. */
  TAVIX_CALL void (*gfx_present)(void);
  /** Creates a layer of width x height transparent pixels (0), visible, at
   * 0, 0, opacity 255, z equal to its number. Returns the lowest free number,
   * 1 to 63, or -1 (a size of 0 or less, all 63 in use, no memory). */
  TAVIX_CALL int32_t (*layer_create)(int32_t width, int32_t height);
  /** Frees a layer (1 to 63); drawing goes back to layer 0 if it was
   * selected. 0, or -1 for a layer not in use or layer 0. */
  TAVIX_CALL int32_t (*layer_destroy)(int32_t layer);
  /** Makes a layer (0 included) the drawing target. 0, or -1 for a layer
   * not in use. */
  TAVIX_CALL int32_t (*layer_select)(int32_t layer);
  /** Places a layer's top-left corner at x, y of the display (may be
   * outside it). 0, or -1 for a layer not in use or layer 0. */
  TAVIX_CALL int32_t (*layer_position)(int32_t layer, int32_t x, int32_t y);
  /** Sets a layer's opacity, 0 (invisible) to 255 (its own alpha only).
   * 0, or -1 for a value above 255, a layer not in use or layer 0. */
  TAVIX_CALL int32_t (*layer_opacity)(int32_t layer, uint32_t opacity);
  /** Shows (nonzero) or hides (0) a layer. 0, or -1 for a layer not in use
   * or layer 0. */
  TAVIX_CALL int32_t (*layer_visible)(int32_t layer, int32_t visible);
  /** Sets a layer's stacking order; larger is drawn later. 0, or -1 for a
   * layer not in use or layer 0. */
  TAVIX_CALL int32_t (*layer_z)(int32_t layer, int32_t z);
  /** \} */

  /** \name Input
   * The block from keys_down to mouse_wheel (bytes 200 to 991) is written by
   * the host, zero until the first input_poll. Edges and motion sums are
   * those since the previous input_poll and last for one poll. Key codes
   * are USB HID usages (<tavix/keys.h>). Closing the window reads as Escape
   * pressed and released in one poll. Use from one thread at a time.
   * \{ */
  /** Collects pending window events and publishes them in the input block.
   * Windows: losing the focus releases every key and button held. */
  TAVIX_CALL void (*input_poll)(void);
  /** The oldest typed character (1 to 127; other text is dropped), removed
   * from the queue of #TAVIX_CHARACTER_QUEUE, or -1 when none waits.
   * Characters arrive with input_poll. Windows also queues the control
   * characters keys type (Backspace 8, Tab 9, Enter 13, Escape 27, Ctrl
   * with a letter 1 to 26), Linux only text: take those keys from
   * keys_pressed and skip characters below 32. */
  TAVIX_CALL int32_t (*input_char)(void);
  /** 1 while the key with that code is held. Linux can report any code 1 to
   * 255 that SDL knows; Windows only a PC keyboard's (<tavix/keys.h>). */
  uint8_t keys_down[256];
  /** 1 for keys that went down since the previous poll (key repeats never
   * count). A tap between two polls shows here and in keys_released. */
  uint8_t keys_pressed[256];
  /** 1 for keys that went up since the previous poll. */
  uint8_t keys_released[256];
  /** Bit i set while key 224 + i is held: left Ctrl, Shift, Alt, GUI, then
   * the right ones (TAVIX_MODIFIER_BIT). */
  uint8_t key_modifiers;
  /** Buttons held: #TAVIX_MOUSE_LEFT 1, #TAVIX_MOUSE_RIGHT 2,
   * #TAVIX_MOUSE_MIDDLE 4. */
  uint8_t mouse_buttons;
  uint8_t mouse_pressed;  /**< Buttons that went down since the previous poll. */
  uint8_t mouse_released; /**< Buttons that went up since the previous poll. */
  int32_t mouse_x;        /**< Last known pointer column, in display pixels. */
  int32_t mouse_y;        /**< Last known pointer row, in display pixels. */
  int32_t mouse_dx;       /**< Pointer motion in x since the previous poll, pixels. */
  int32_t mouse_dy;       /**< Pointer motion in y since the previous poll, pixels. */
  /** Wheel notches since the previous poll, positive away from the user. */
  int32_t mouse_wheel;
  /** \} */

  /** \name Files
   * Paths are NUL-terminated: bytes passed on unchanged on Linux, UTF-8 on
   * Windows (which takes '/' and '\\' and drive letters). At most
   * #TAVIX_MAX_FILES handles are open at once. The slots that return a
   * number also set tavix_api::fs_last_error, whose values differ by host:
   * test them with tavix_error_kind_of(). A handle may be used by one thread
   * at a time.
   * \{ */
  /** Opens a file with a stdio mode: r, w or a, then at most one + and one b
   * in any order. Returns the handle, or 0. Windows refuses any other mode
   * text and always opens in binary; Linux passes the text to its C library,
   * which also takes others (use only the portable ones). */
  TAVIX_CALL tavix_handle (*fs_open)(const char* path, const char* mode);
  /** Flushes and closes a handle. 0, or -1 (a value that is no open handle,
   * or a failed flush). */
  TAVIX_CALL int32_t (*fs_close)(tavix_handle file);
  /** Reads up to `count` items of `size` bytes into the buffer. Returns the
   * whole items read: fewer at the end of the file or on an error (tell them
   * apart with fs_eof and fs_error); 0 for a null buffer or a bad handle. */
  TAVIX_CALL uint64_t (*fs_read)(void* buffer, uint64_t size, uint64_t count, tavix_handle file);
  /** Writes `count` items of `size` bytes. Returns the whole items written;
   * fewer on an error. */
  TAVIX_CALL uint64_t (*fs_write)(const void* buffer, uint64_t size, uint64_t count,
                                  tavix_handle file);
  /** Moves the position to `offset` bytes from the start (whence 0), the
   * current position (1) or the end (2). 0, or -1. Clears the end-of-file
   * state. */
  TAVIX_CALL int32_t (*fs_seek)(tavix_handle file, int64_t offset, int32_t whence);
  /** The position in bytes from the start, or -1. */
  TAVIX_CALL int64_t (*fs_tell)(tavix_handle file);
  /** Nonzero once a read met the end of the file; 0 also for a bad handle. */
  TAVIX_CALL int32_t (*fs_eof)(tavix_handle file);
  /** Nonzero after an error on the handle, and for a value that is no open
   * handle. Windows keeps it set across seeks until the handle is closed. */
  TAVIX_CALL int32_t (*fs_error)(tavix_handle file);
  /** Flushes one handle, or every open handle when `file` is 0. 0, or -1. */
  TAVIX_CALL int32_t (*fs_flush)(tavix_handle file);
  /** The next byte (0 to 255), or -1 at the end, on an error or for a bad
   * handle. */
  TAVIX_CALL int32_t (*fs_getchar)(tavix_handle file);
  /** Writes the low byte of `byte`. Returns that byte, or -1. */
  TAVIX_CALL int32_t (*fs_putchar)(int32_t byte, tavix_handle file);
  /** Removes a file. 0, or -1. Linux also removes an empty directory;
   * Windows removes files only (use fs_rmdir for directories). */
  TAVIX_CALL int32_t (*fs_remove)(const char* path);
  /** Renames or moves a file or directory. 0, or -1. Linux replaces an
   * existing target; Windows refuses it (#EFI_ACCESS_DENIED): remove the
   * target first. */
  TAVIX_CALL int32_t (*fs_rename)(const char* from, const char* to);
  /** Creates a directory. 0, or -1; an existing entry leaves in
   * fs_last_error 17 (EEXIST) on Linux, #EFI_ACCESS_DENIED on Windows
   * (fs_make_dir_status tells it apart on both). */
  TAVIX_CALL int32_t (*fs_mkdir)(const char* path);
  /** Removes an empty directory. 0, or -1. */
  TAVIX_CALL int32_t (*fs_rmdir)(const char* path);
  /** Changes the process's current directory, for every thread. 0, or -1. */
  TAVIX_CALL int32_t (*fs_chdir)(const char* path);
  /** Fills `entry` with entry `index` of the current directory, "." and ".."
   * left out. 1 filled, 0 at the end or on an error (fs_last_error 0 at the
   * end). Windows finds the index afresh on every call; Linux keeps one
   * listing for the process, which index 0 starts and every other index
   * continues, whatever its value, with date and time 0. Portably: ask 0, 1,
   * 2, ... in order from one thread, or use fs_read_dir_batch. */
  TAVIX_CALL int32_t (*fs_readdir)(int32_t index, path_entry* entry);
  /** The last error of the file slots above, for all threads together; 0
   * after most successes. Linux: a system error number (ENOENT is 2).
   * Windows: a status value (#EFI_NOT_FOUND). tavix_error_kind_of() reads
   * both alike. */
  TAVIX_CALL uint64_t (*fs_last_error)(void);
  uint64_t reserved_1136; /**< 0 on both hosts. */
  uint64_t reserved_1144; /**< 0 on both hosts. */
  /** Raw volume access (arguments not defined). Linux: null. Windows:
   * always returns #EFI_UNSUPPORTED. */
  TAVIX_CALL tavix_status (*disk_read)(void);
  /** As disk_read. */
  TAVIX_CALL tavix_status (*disk_write)(void);
  /** As disk_read. */
  TAVIX_CALL tavix_status (*disk_flush)(void);
  /** \} */

  /** \name Clocks
   * \{ */
  /** A monotonic tick count (tick_rate per second). Linux: nanoseconds of
   * the system's monotonic clock, whose origin is the system's. Windows: the
   * performance counter since the host started. */
  TAVIX_CALL uint64_t (*time_ticks)(void);
  /** Ticks per second of time_ticks. Linux: 1000000000. Windows: the
   * performance counter's frequency (1000 without one). */
  uint64_t tick_rate;
  /** Monotonic nanoseconds; origin as time_ticks. Linux: 0 if the clock
   * cannot be read. */
  TAVIX_CALL uint64_t (*time_ns)(void);
  /** Waits at least `nanoseconds` without letting other application threads
   * take a turn (the caller keeps the processor's turn). Linux: sleeps,
   * returns 0. Windows: spins, returns the nanoseconds waited. Prefer
   * runtime_sleep for anything but short delays. */
  TAVIX_CALL uint64_t (*time_delay)(uint64_t nanoseconds);
  /** Fills `out` with the current UTC date and time. 0, or -1 (null `out`,
   * Linux: clock unreadable). */
  TAVIX_CALL int32_t (*time_now)(date_time* out);
  /** Nanoseconds since 1970-01-01 00:00:00 UTC; 0 when unavailable. Windows
   * counts in steps of 100 ns. */
  TAVIX_CALL uint64_t (*time_unix)(void);
  /** \} */

  /** \name Audio
   * Interleaved stereo frames of signed 16-bit samples (left, then right),
   * queued up to #TAVIX_AUDIO_QUEUE_FRAMES; counts are in frames. Linux
   * without a working multimedia set-up: these slots are null.
   * \{ */
  /** 1 when audio output works (as #SERVICE_AUDIO), else 0. */
  uint64_t audio_available;
  /** Opens the stream at 48000 or 44100 Hz, replacing an open one; it plays
   * silence while the queue is empty. 0, or -1. Windows prints a line
   * "TAVIX Windows: audio ... failed (HRESULT ...)" for every open that the
   * system refuses. */
  TAVIX_CALL int32_t (*audio_open)(uint32_t sample_rate);
  /** Queues up to `frame_count` whole frames without blocking. Returns the
   * frames taken (0 with no open stream); queue the rest later. */
  TAVIX_CALL uint64_t (*audio_write)(const int16_t* frames, uint64_t frame_count);
  /** Frames audio_write would take now. Before audio_open: Linux 16384,
   * Windows 0. */
  TAVIX_CALL uint64_t (*audio_free)(void);
  /** Frames written and not yet played (Windows: also those in the device's
   * buffer); 0 with no open stream. */
  TAVIX_CALL uint64_t (*audio_queued)(void);
  /** Stops the stream and drops what is queued. */
  TAVIX_CALL void (*audio_stop)(void);
  /** Sets the volume in percent; above 100 is taken as 100; 100 at start,
   * kept across streams. Linux applies it to frames as they are written;
   * Windows also to frames already queued. */
  TAVIX_CALL void (*audio_volume)(uint32_t percent);
  /** \} */

  /** \name Presence and volumes
   * \{ */
  /** 3 when a keyboard is present, else 0. Linux: always 3. */
  uint32_t keyboard_caps;
  /** 3 when a mouse is present, else 0. Linux: always 3. */
  uint32_t mouse_caps;
  /** Volumes that drive_info describes. Linux: 1 (the root, '/'). Windows:
   * the usable drive letters found at start (0 to 26). */
  uint32_t volume_count;
  uint32_t reserved_1292; /**< 0 on both hosts. */
  /** Fills `record` for volume `index` (0 to volume_count - 1, letter order
   * on Windows). 1 filled, 0 not. */
  TAVIX_CALL int32_t (*drive_info)(uint32_t index, drive_record* record);
  /** Sets the console text style: 0 normal, 1 light cyan, 2 light magenta,
   * 3 light red, 4 dark grey, 5 light green. 0, or -1 above 5. Linux
   * changes nothing. */
  TAVIX_CALL int32_t (*text_style)(uint32_t style);
  /** \} */

  /** \name Threads
   * Application threads take turns: they never run application code at the
   * same time as each other. Linux: POSIX threads, of which one worker at a
   * time runs besides the main thread; workers first run when the main
   * thread sleeps, waits or joins. Windows: fibers of one system thread that
   * switch only in thread_yield, runtime_sleep, thread_join, mutex_lock,
   * condition_wait and dispatch_wait; a thread that loops without calling
   * one of them holds up every other, the main thread included. The Windows
   * host reports each misuse with a line "THREAD FAILED: ..."; Linux reports
   * nothing.
   * \{ */
  /** Starts `entry(argument)` on a new thread with `stack_size` bytes of
   * stack (0: the default). Returns its handle, or 0 (null entry, all worker
   * slots taken, no memory, the host stopping). At most
   * #TAVIX_LINUX_MAX_WORKERS / #TAVIX_WINDOWS_MAX_WORKERS workers exist at
   * once, unjoined ones included. Windows: default 64 KiB, and a size
   * outside 16 KiB to 1 MiB is refused; Linux: the system's default (8 MiB),
   * and a refused size takes it. Portably: ask for a size within
   * #TAVIX_WINDOWS_MIN_STACK to #TAVIX_WINDOWS_MAX_STACK. */
  TAVIX_CALL tavix_handle (*thread_create)(tavix_thread_entry entry, void* argument,
                                           uint32_t stack_size);
  /** Lets another thread take its turn. 0, or -1 when the host is stopping
   * (Linux) or its scheduler is not running (Windows). */
  TAVIX_CALL int32_t (*thread_yield)(void);
  /** Waits for a worker to end, stores its entry's result through `result`
   * (may be null) and frees its slot. 0, or -1 (no such worker, the caller
   * itself, already being joined; Windows: also a join that would deadlock). */
  TAVIX_CALL int32_t (*thread_join)(tavix_handle thread, uint64_t* result);
  /** The calling thread's handle; 1 on the main thread (Linux: also on any
   * thread the host did not start). */
  TAVIX_CALL tavix_handle (*thread_self)(void);
  /** Creates a mutex (not recursive). Returns its handle, or 0. At most
   * #TAVIX_WINDOWS_MAX_MUTEXES at once on Windows, #TAVIX_LINUX_MAX_MUTEXES
   * on Linux. */
  TAVIX_CALL tavix_handle (*mutex_create)(void);
  /** Destroys an unlocked mutex. 0, or -1 (locked, not a live handle;
   * Windows: also while a condition wait uses it). */
  TAVIX_CALL int32_t (*mutex_destroy)(tavix_handle mutex);
  /** Locks a mutex, waiting while another thread holds it. 0, or -1 (not a
   * live handle, already held by the caller; Windows: also when the wait
   * would deadlock, or the mutex's holder ended without unlocking it). */
  TAVIX_CALL int32_t (*mutex_lock)(tavix_handle mutex);
  /** Unlocks a mutex the caller holds. 0, or -1 (not held by the caller, not
   * a live handle). */
  TAVIX_CALL int32_t (*mutex_unlock)(tavix_handle mutex);
  /** Creates a condition variable. Returns its handle, or 0. At most
   * #TAVIX_WINDOWS_MAX_CONDITIONS at once on Windows,
   * #TAVIX_LINUX_MAX_MUTEXES on Linux. */
  TAVIX_CALL tavix_handle (*condition_create)(void);
  /** Destroys a condition nobody waits on. 0, or -1. */
  TAVIX_CALL int32_t (*condition_destroy)(tavix_handle condition);
  /** Releases the mutex (held by the caller), waits for a signal and takes
   * the mutex again before returning. 0 when woken, -1 on misuse or when the
   * host is stopping. Wake-ups without a signal happen (Linux: every
   * dispatch_submit wakes every condition): always wait in a loop over the
   * condition's predicate. Windows: -1 also when the wait would deadlock. */
  TAVIX_CALL int32_t (*condition_wait)(tavix_handle condition, tavix_handle mutex);
  /** Wakes one waiter, if any. 0, or -1 for a handle that is not live. */
  TAVIX_CALL int32_t (*condition_signal)(tavix_handle condition);
  /** Wakes every waiter. 0, or -1 for a handle that is not live. */
  TAVIX_CALL int32_t (*condition_broadcast)(tavix_handle condition);
  /** \} */

  /** \name More graphics
   * \{ */
  /** Blends `count` rectangles, each in its own colour, into the selected
   * layer; the array may sit at any address. Linux without a working
   * multimedia set-up: null. */
  TAVIX_CALL void (*gfx_fillrects)(const color_rect* rects, uint32_t count);
  /** Copies an image of width x height pixels (`stride` pixels per source
   * row, at least width) into the selected layer at x, y, scaled to
   * dest_width x dest_height by nearest neighbour; the pixels are stored, not
   * blended. Nothing for a null image or any size 0. */
  TAVIX_CALL void (*gfx_drawimage)(const uint32_t* pixels, uint32_t width, uint32_t height,
                                   uint32_t stride, int32_t x, int32_t y, uint32_t dest_width,
                                   uint32_t dest_height);
  uint64_t reserved_1432; /**< 0 on both hosts. */
  uint64_t reserved_1440; /**< 0 on both hosts. */
  uint64_t reserved_1448; /**< 0 on both hosts. */
  /** \} */

  /** \name Heap
   * Blocks are 16-byte aligned and may be released from any thread. Both
   * hosts refuse a pointer they never handed out instead of corrupting the
   * heap. Linux: the system allocator. Windows: the host's own heap of at
   * most 128 regions, growing from 64 KiB to 4 MiB: 492 MiB in all for
   * small blocks (484 MiB of 64 KiB blocks); a larger request gets a region
   * of its own.
   * \{ */
  /** A block of `size` bytes, or null. `size` 0: Linux a unique block,
   * Windows null. */
  TAVIX_CALL void* (*heap_alloc)(uint64_t size);
  /** A zeroed block of count x size bytes, or null (also when the product
   * overflows). */
  TAVIX_CALL void* (*heap_calloc)(uint64_t count, uint64_t size);
  /** Resizes a block, keeping its contents up to the smaller size; null
   * `block` allocates. Returns the block (possibly moved), or null: for
   * size 0 (the block is freed) and on failure or a pointer the heap does
   * not own (the block stays as it was). */
  TAVIX_CALL void* (*heap_realloc)(void* block, uint64_t size);
  /** Releases a block; null does nothing. 0, or -1 for a pointer the heap
   * did not hand out or has already released. */
  TAVIX_CALL int32_t (*heap_free)(void* block);
  /** \} */

  /** \name Main-thread dispatch
   * Any thread can have work run on the main thread; up to
   * #TAVIX_MAX_DISPATCH_REQUESTS requests wait to be collected at once. The
   * main thread runs them in dispatch_poll, runtime_sleep, condition_wait
   * and dispatch_wait (Windows: after every scheduling point). Their order
   * differs (Linux newest first, Windows oldest slot first): do not rely on
   * it.
   * \{ */
  /** Queues work(a, b, data, size) for the main thread; `data` and `size`
   * must be both zero or both nonzero. Returns the request's id (nonzero), or
   * 0 (null work, data and size mismatched, 32 requests uncollected). */
  TAVIX_CALL uint64_t (*dispatch_submit)(tavix_dispatch_work work, uint64_t a, uint64_t b,
                                         uint64_t data, uint32_t size);
  /** Waits up to `timeout_ms` milliseconds for a request. 1 when it has run
   * (its result stored through `result`, which may be null, and the request
   * collected), 0 when not yet, -1 for an id that names no request (never
   * issued or already collected). On the main thread it runs requests
   * meanwhile, so the main thread can wait for its own. */
  TAVIX_CALL int32_t (*dispatch_wait)(uint64_t id, uint32_t timeout_ms, int32_t* result);
  /** On the main thread: runs the pending requests and returns how many ran.
   * -1 on any other thread. */
  TAVIX_CALL int32_t (*dispatch_poll)(void);
  uint64_t reserved_1512; /**< 0 on both hosts. */
  /** \} */

  /** \name Later additions
   * \{ */
  /** The audio volume in percent, 0 to 100. */
  TAVIX_CALL uint32_t (*audio_get_volume)(void);
  /** Fills `entry` with the metadata of one path (name empty). A status:
   * #EFI_NOT_FOUND, #EFI_UNSUPPORTED for what is neither file nor
   * directory, #EFI_BAD_BUFFER_SIZE for a file of 4 GiB or more, ... */
  TAVIX_CALL tavix_status (*fs_stat_path)(const char* path, path_entry* entry);
  uint64_t reserved_1536; /**< 0 on both hosts. */
  /** Opens a file with the FS_OPEN_ flag bits, storing the handle in `*out`
   * (0 on failure). A status: #EFI_ALREADY_STARTED for an existing file with
   * #FS_OPEN_EXCLUSIVE, #EFI_OUT_OF_RESOURCES with all handles in use, ... */
  TAVIX_CALL tavix_status (*fs_open_flags)(const char* path, uint32_t flags, tavix_handle* out);
  /** Creates a directory. A status: #EFI_ALREADY_STARTED when the entry
   * exists, on both hosts. */
  TAVIX_CALL tavix_status (*fs_make_dir_status)(const char* path);
  /** Lists up to `capacity` (1 to 64) entries of a directory, "." and ".."
   * left out, after passing over the first `start`, and stores how many in
   * `*count`. A status; the entries before a failure stay stored and
   * counted. Page with start 0, capacity, 2 x capacity, ... until the count
   * comes back below the capacity. */
  TAVIX_CALL tavix_status (*fs_read_dir_batch)(const char* path, uint32_t start,
                                               path_entry* entries, uint32_t capacity,
                                               uint32_t* count);
  /** As fs_read_dir_batch, with names of up to 765 bytes. */
  TAVIX_CALL tavix_status (*fs_read_dir_batch_long)(const char* path, uint32_t start,
                                                    path_entry_long* entries, uint32_t capacity,
                                                    uint32_t* count);
  /** \} */
} tavix_api;

/** The application's entry: receives the table; its result is the exit code. */
typedef TAVIX_CALL int32_t (*tavix_entry)(const tavix_api* api);

/** Table bytes the application start-up code declares it uses (through
 * audio_get_volume). */
#define TAVIX_STARTUP_API_BYTES 1528u
/** API level the application start-up code declares. */
#define TAVIX_STARTUP_API_LEVEL 19u

/** The descriptor the application start-up code hands to TavixRun():
 * version 1.0, #TAVIX_STARTUP_API_BYTES, #TAVIX_STARTUP_API_LEVEL and the
 * given service bits. */
static inline tavix_descriptor tavix_startup_descriptor(uint64_t services) {
  /* The values are matched to the members by position: size 32, version 1.0, 1528 bytes, level 19,
     then the services. Reordering the members would require the same change here. */
  tavix_descriptor descriptor = {sizeof(tavix_descriptor), 1,       0, TAVIX_STARTUP_API_BYTES,
                                 TAVIX_STARTUP_API_LEVEL,  services};
  return descriptor;
}

/** The host's entry, exported by both hosts: builds the table, accepts the
 * descriptor if its size is 32, its version 1.0, api_bytes at most 1576,
 * api_level at most 23 and every service bit offered, then calls `entry` on
 * the calling thread (the main thread) and stops the remaining threads.
 * A refusal (also of a null entry or descriptor) never calls the entry and
 * gives exit code 1. Linux: returns the exit code, and writes its refusal
 * and shutdown failures to standard error. Windows: never returns; it ends
 * the process with the exit code and reports through text_write and the
 * debugger. */
TAVIX_CALL int32_t TavixRun(tavix_entry entry, const tavix_descriptor* descriptor);

/** What a failed file call ran into, the same on both hosts. */
typedef enum tavix_error_kind {
  TAVIX_ERROR_NONE = 0,      /**< No error: the value is 0. */
  TAVIX_ERROR_NOT_FOUND,     /**< The entry, or a directory on its path, does not exist. */
  TAVIX_ERROR_ACCESS_DENIED, /**< Permission denied (Windows: also an existing target). */
  TAVIX_ERROR_EXISTS,        /**< The entry already exists. */
  TAVIX_ERROR_NO_SPACE,      /**< The volume is full. */
  TAVIX_ERROR_NO_RESOURCES,  /**< Out of memory or of file handles. */
  TAVIX_ERROR_INVALID,       /**< A bad argument, mode or handle. */
  TAVIX_ERROR_OTHER          /**< Anything else. */
} tavix_error_kind;

/** The kind of a value of tavix_api::fs_last_error or of a status result.
 * Reads Linux's error numbers and Windows's status values alike: bit 63
 * tells them apart. Windows reports an existing entry to fs_mkdir and
 * fs_rename as access denied; ask fs_make_dir_status or fs_stat_path to
 * tell "exists" apart on both hosts. */
static inline tavix_error_kind tavix_error_kind_of(uint64_t value) {
  switch (value) {
    case 0:
      return TAVIX_ERROR_NONE;
    case 2:  /* ENOENT */
    case 20: /* ENOTDIR */
    case EFI_NOT_FOUND:
      return TAVIX_ERROR_NOT_FOUND;
    case 1:  /* EPERM */
    case 13: /* EACCES */
    case 30: /* EROFS */
    case EFI_ACCESS_DENIED:
    case EFI_WRITE_PROTECTED:
      return TAVIX_ERROR_ACCESS_DENIED;
    case 17: /* EEXIST */
    case EFI_ALREADY_STARTED:
      return TAVIX_ERROR_EXISTS;
    case 28: /* ENOSPC */
    case EFI_VOLUME_FULL:
      return TAVIX_ERROR_NO_SPACE;
    case 12: /* ENOMEM */
    case 23: /* ENFILE */
    case 24: /* EMFILE */
    case EFI_OUT_OF_RESOURCES:
      return TAVIX_ERROR_NO_RESOURCES;
    case 9:  /* EBADF */
    case 22: /* EINVAL */
    case EFI_INVALID_PARAMETER:
      return TAVIX_ERROR_INVALID;
    default:
      return TAVIX_ERROR_OTHER;
  }
}

/** Whether a failed file call found nothing at its path, on either host:
 * `tavix_error_is_not_found(api->fs_last_error())` after fs_open, or with a
 * status result. */
static inline int tavix_error_is_not_found(uint64_t value) {
  return tavix_error_kind_of(value) == TAVIX_ERROR_NOT_FOUND;
}

/** \page host_differences Host differences
 *
 * The same application file meets these differences between `libqorven.so`
 * (Linux) and `qorven.dll` (Windows). Each item gives both hosts' answer and
 * the way to write code that behaves alike on both. Everything not listed
 * here behaves alike.
 *
 * \section hd_threads Threads and synchronisation
 * - **Workers at once:** Linux 62, Windows 15, finished but unjoined ones
 *   included; then thread_create gives 0. Portably: at most
 *   #TAVIX_PORTABLE_MAX_WORKERS, and join workers once they are done.
 * - **Stack of a worker:** size 0 gives 8 MiB on Linux (the system's
 *   default), 64 KiB on Windows. Windows refuses sizes outside 16 KiB to
 *   1 MiB (thread_create gives 0); Linux takes its default for a size the
 *   system refuses. Portably: pass a size from #TAVIX_WINDOWS_MIN_STACK to
 *   #TAVIX_WINDOWS_MAX_STACK.
 * - **Mutexes and conditions at once:** Linux 16,777,216 of each (memory
 *   permitting), Windows 32 of each. Portably: at most
 *   #TAVIX_PORTABLE_MAX_MUTEXES and #TAVIX_PORTABLE_MAX_CONDITIONS.
 * - **How threads run:** Linux runs the main thread and one worker at a time
 *   at once; Windows runs one fiber at a time and switches only in
 *   thread_yield, runtime_sleep, thread_join, mutex_lock, condition_wait and
 *   dispatch_wait. A loop that waits for memory to change hangs on Windows.
 *   Portably: wait with condition_wait, call thread_yield in long loops, and
 *   lock shared data on both hosts.
 * - **Deadlocks and misuse:** Windows returns -1 from a mutex_lock,
 *   condition_wait or thread_join that would deadlock and prints a line
 *   "THREAD FAILED: ..." for each misuse; Linux waits for ever and prints
 *   nothing. Portably: check every result; do not rely on the detection.
 * - **Wake-ups without a signal:** on Linux every dispatch_submit wakes
 *   every condition_wait. Portably: wait in a loop over the predicate.
 * - **Workers still running when the entry returns:** Linux waits up to
 *   2 seconds for them (they see -1 from their blocking calls), then ends
 *   with exit code 1 and a message; Windows drops them without running them
 *   further. Portably: stop and join every worker before returning.
 * - **time_delay:** Linux sleeps and returns 0, Windows spins and returns
 *   the nanoseconds waited; neither lets another application thread run.
 *   Portably: ignore the result; use runtime_sleep for waits.
 * - **Dispatch order:** Linux runs the newest pending request first,
 *   Windows the lowest table entry first. Portably: do not rely on it.
 *
 * \section hd_files Files
 * - **fs_last_error:** Linux keeps a system error number (a missing file:
 *   2), Windows a status value (0x800000000000000E, #EFI_NOT_FOUND).
 *   Portably: tavix_error_kind_of() or tavix_error_is_not_found().
 * - **An existing entry:** fs_mkdir leaves 17 (EEXIST) on Linux and
 *   #EFI_ACCESS_DENIED on Windows; fs_rename onto an existing file replaces
 *   it on Linux and fails with #EFI_ACCESS_DENIED on Windows. Portably:
 *   fs_make_dir_status (#EFI_ALREADY_STARTED on both), and fs_remove the
 *   target before fs_rename.
 * - **fs_remove:** Linux also removes an empty directory, Windows only
 *   files. Portably: fs_rmdir for directories.
 * - **An open file:** Linux removes and renames any; Windows those that
 *   fs_open_flags opened (it shares deletion), and refuses those of fs_open
 *   (#EFI_ACCESS_DENIED). Portably: fs_open_flags.
 * - **A batch listing of a file:** #EFI_NOT_FOUND on Linux,
 *   #EFI_INVALID_PARAMETER on Windows. Portably: fs_stat_path first, or
 *   treat any failure as "not a directory".
 * - **fs_open's mode:** Windows takes only r, w or a with at most one +
 *   and one b, and always opens in binary; Linux hands the text to its C
 *   library, which takes more. Portably: only those modes; no text-mode
 *   conversion happens on either host.
 * - **fs_readdir:** Windows finds the index afresh in every call; Linux
 *   keeps one listing for the process, which index 0 starts and any other
 *   index continues, and gives date and time 0. Portably: ask 0, 1, 2, ...
 *   from one thread, or page with fs_read_dir_batch, which behaves alike.
 * - **Paths:** Linux passes bytes on unchanged and knows only '/'; Windows
 *   takes UTF-8 (anything else is #EFI_INVALID_PARAMETER), '/' and '\\', and
 *   drive letters. Portably: UTF-8 relative paths with '/'.
 * - **Volumes:** Linux has one volume, '/', with capacity 0, an empty kind
 *   and current 0; Windows lists its usable drive letters with kind,
 *   capacity and current. The disk slots are null on Linux and return
 *   #EFI_UNSUPPORTED on Windows.
 * - **Arguments:** Linux joins the arguments with single blanks (at most
 *   4095 bytes) and loses their quoting; Windows hands on the command line
 *   after the program name as typed, quotes included. Portably: arguments
 *   without blanks or quotes, or the standard C layer's main, which gets
 *   the same vector on both.
 *
 * \section hd_media Display, input and sound
 * - **Graphics:** Linux always offers #SERVICE_GRAPHICS, also without a
 *   display (drawing then reaches memory only); Windows only once its
 *   window exists, so without a desktop (Wine without an X display) every
 *   application is refused with exit code 1.
 * - **Start screen:** a graphical Windows program shows it for up to 3
 *   seconds before the entry runs; console programs and Linux show none.
 * - **Layer 0 at start:** opaque black on Linux, opaque white on Windows.
 *   Portably: gfx_clear before the first gfx_present.
 * - **Keys:** Linux passes every code 1 to 255 that SDL reports, Windows a
 *   PC keyboard's keys, all named in <tavix/keys.h>. Losing the window's
 *   focus releases every key and button on Windows.
 * - **Typed characters:** Windows also queues the control characters that
 *   keys type (Backspace 8, Tab 9, Enter 13, Escape 27, Ctrl with a letter);
 *   Linux only text. Portably: skip characters below 32 and take those keys
 *   from keys_pressed.
 * - **Presence:** keyboard_caps and mouse_caps are always 3 on Linux, the
 *   system's answer on Windows.
 * - **Audio before audio_open:** audio_free gives 16384 on Linux, 0 on
 *   Windows. Portably: open first.
 * - **Volume:** Linux applies a change to frames written afterwards,
 *   Windows also to frames already queued.
 * - **Audio failures:** Windows prints "TAVIX Windows: audio ... failed
 *   (HRESULT ...); sound unavailable." for every failed audio_open, so a
 *   run without a sound device starts with two such lines (48000 Hz, then
 *   44100 Hz); Linux prints nothing.
 *
 * \section hd_rest Clocks, console and heap
 * - **Clocks:** tick_rate is 1000000000 on Linux and the performance
 *   counter's frequency on Windows; time_ticks starts at the system's
 *   origin on Linux and at the host's start on Windows. Portably: divide
 *   differences by tick_rate, or use time_ns.
 * - **time_now:** Windows fills whole milliseconds only.
 * - **text_style:** colours the Windows console; Linux accepts the same
 *   styles and changes nothing.
 * - **Diagnostics:** Linux writes its own to standard error; Windows through
 *   text_write and to the debugger.
 * - **heap_alloc(0):** a unique block on Linux, null on Windows. Portably:
 *   do not ask for 0 bytes.
 * - **Heap size:** Linux allocates from the system; the Windows heap holds
 *   at most 128 regions, 492 MiB in all for small blocks (484 MiB of 64 KiB
 *   blocks; a larger request gets a region of its own). Portably: keep
 *   small blocks under that.
 * - **TavixRun:** returns the exit code on Linux; ends the process on
 *   Windows.
 * - **Exit code:** the Linux process status keeps its low 8 bits, Windows
 *   the whole 32-bit value. Portably: 0 to 255. */

/// \cond LAYOUT_CHECKS
/* Every record's size and every field's offset, so that a compiler that lays
 * them out differently fails here rather than at the boundary. */
TAVIX_STATIC_ASSERT(sizeof(tavix_descriptor) == 32, "descriptor size");
TAVIX_STATIC_ASSERT(offsetof(tavix_descriptor, version_major) == 4, "descriptor layout");
TAVIX_STATIC_ASSERT(offsetof(tavix_descriptor, version_minor) == 6, "descriptor layout");
TAVIX_STATIC_ASSERT(offsetof(tavix_descriptor, api_bytes) == 8, "descriptor layout");
TAVIX_STATIC_ASSERT(offsetof(tavix_descriptor, api_level) == 16, "descriptor layout");
TAVIX_STATIC_ASSERT(offsetof(tavix_descriptor, services) == 24, "descriptor layout");

TAVIX_STATIC_ASSERT(sizeof(path_entry) == 268, "path_entry size");
TAVIX_STATIC_ASSERT(offsetof(path_entry, size) == 256, "path_entry layout");
TAVIX_STATIC_ASSERT(offsetof(path_entry, directory) == 260, "path_entry layout");
TAVIX_STATIC_ASSERT(offsetof(path_entry, date) == 264, "path_entry layout");
TAVIX_STATIC_ASSERT(offsetof(path_entry, time) == 266, "path_entry layout");
TAVIX_STATIC_ASSERT(sizeof(path_entry_long) == 780, "path_entry_long size");
TAVIX_STATIC_ASSERT(offsetof(path_entry_long, size) == 768, "path_entry_long layout");
/* The date ends at 778, so two more bytes for the time give the size of 780. */
TAVIX_STATIC_ASSERT(offsetof(path_entry_long, time) == 778, "path_entry_long layout");
TAVIX_STATIC_ASSERT(sizeof(drive_record) == 24, "drive_record size");
TAVIX_STATIC_ASSERT(offsetof(drive_record, kind) == 1, "drive_record layout");
TAVIX_STATIC_ASSERT(offsetof(drive_record, writable) == 10, "drive_record layout");
TAVIX_STATIC_ASSERT(offsetof(drive_record, current) == 11, "drive_record layout");
TAVIX_STATIC_ASSERT(offsetof(drive_record, capacity) == 16, "drive_record layout");
TAVIX_STATIC_ASSERT(sizeof(date_time) == 12, "date_time size");
TAVIX_STATIC_ASSERT(offsetof(date_time, weekday) == 7, "date_time layout");
TAVIX_STATIC_ASSERT(offsetof(date_time, nanosecond) == 8, "date_time layout");
TAVIX_STATIC_ASSERT(sizeof(color_rect) == 20, "color_rect size");
TAVIX_STATIC_ASSERT(offsetof(color_rect, color) == 16, "color_rect layout");

/* The field's name becomes part of the message, so a failed check says which slot moved. */
#define TAVIX_SLOT(field, offset) \
  TAVIX_STATIC_ASSERT(offsetof(tavix_api, field) == (offset), #field " offset")
TAVIX_SLOT(size, 0);
TAVIX_SLOT(api_level, 8);
TAVIX_SLOT(arguments, 16);
/* This offset holds only with 8-byte pointers; with 4-byte ones text_write would start at 20 and
   the build would stop. */
TAVIX_SLOT(text_write, 24);
TAVIX_SLOT(runtime_sleep, 32);
TAVIX_SLOT(display_width, 40);
TAVIX_SLOT(display_height, 44);
TAVIX_SLOT(gfx_color, 48);
TAVIX_SLOT(gfx_clear, 56);
TAVIX_SLOT(gfx_pixel, 64);
TAVIX_SLOT(gfx_getpixel, 72);
TAVIX_SLOT(gfx_line, 80);
TAVIX_SLOT(gfx_rect, 88);
TAVIX_SLOT(gfx_fillrect, 96);
TAVIX_SLOT(gfx_circle, 104);
TAVIX_SLOT(gfx_fillcircle, 112);
TAVIX_SLOT(gfx_present, 120);
TAVIX_SLOT(layer_create, 128);
TAVIX_SLOT(layer_destroy, 136);
TAVIX_SLOT(layer_select, 144);
TAVIX_SLOT(layer_position, 152);
TAVIX_SLOT(layer_opacity, 160);
TAVIX_SLOT(layer_visible, 168);
TAVIX_SLOT(layer_z, 176);
TAVIX_SLOT(input_poll, 184);
TAVIX_SLOT(input_char, 192);
TAVIX_SLOT(keys_down, 200);
/* Each key array has 256 bytes: 200 + 256 = 456, and the next two end at 712 and 968. */
TAVIX_SLOT(keys_pressed, 456);
TAVIX_SLOT(keys_released, 712);
TAVIX_SLOT(key_modifiers, 968);
TAVIX_SLOT(mouse_buttons, 969);
TAVIX_SLOT(mouse_pressed, 970);
TAVIX_SLOT(mouse_released, 971);
/* The four single bytes from 968 to 971 bring the 32-bit mouse values to a 4-byte boundary. */
TAVIX_SLOT(mouse_x, 972);
TAVIX_SLOT(mouse_y, 976);
TAVIX_SLOT(mouse_dx, 980);
TAVIX_SLOT(mouse_dy, 984);
TAVIX_SLOT(mouse_wheel, 988);
/* The input fields end with mouse_wheel at 988 + 4 = 992, already a multiple of 8, so no padding
   comes before this pointer. */
TAVIX_SLOT(fs_open, 992);
TAVIX_SLOT(fs_close, 1000);
TAVIX_SLOT(fs_read, 1008);
TAVIX_SLOT(fs_write, 1016);
TAVIX_SLOT(fs_seek, 1024);
TAVIX_SLOT(fs_tell, 1032);
TAVIX_SLOT(fs_eof, 1040);
TAVIX_SLOT(fs_error, 1048);
TAVIX_SLOT(fs_flush, 1056);
TAVIX_SLOT(fs_getchar, 1064);
TAVIX_SLOT(fs_putchar, 1072);
TAVIX_SLOT(fs_remove, 1080);
TAVIX_SLOT(fs_rename, 1088);
TAVIX_SLOT(fs_mkdir, 1096);
TAVIX_SLOT(fs_rmdir, 1104);
TAVIX_SLOT(fs_chdir, 1112);
TAVIX_SLOT(fs_readdir, 1120);
TAVIX_SLOT(fs_last_error, 1128);
TAVIX_SLOT(reserved_1136, 1136);
TAVIX_SLOT(reserved_1144, 1144);
TAVIX_SLOT(disk_read, 1152);
TAVIX_SLOT(disk_write, 1160);
TAVIX_SLOT(disk_flush, 1168);
TAVIX_SLOT(time_ticks, 1176);
TAVIX_SLOT(tick_rate, 1184);
TAVIX_SLOT(time_ns, 1192);
TAVIX_SLOT(time_delay, 1200);
TAVIX_SLOT(time_now, 1208);
TAVIX_SLOT(time_unix, 1216);
TAVIX_SLOT(audio_available, 1224);
TAVIX_SLOT(audio_open, 1232);
TAVIX_SLOT(audio_write, 1240);
TAVIX_SLOT(audio_free, 1248);
TAVIX_SLOT(audio_queued, 1256);
TAVIX_SLOT(audio_stop, 1264);
TAVIX_SLOT(audio_volume, 1272);
TAVIX_SLOT(keyboard_caps, 1280);
TAVIX_SLOT(mouse_caps, 1284);
TAVIX_SLOT(volume_count, 1288);
TAVIX_SLOT(reserved_1292, 1292);
TAVIX_SLOT(drive_info, 1296);
TAVIX_SLOT(text_style, 1304);
TAVIX_SLOT(thread_create, 1312);
TAVIX_SLOT(thread_yield, 1320);
TAVIX_SLOT(thread_join, 1328);
TAVIX_SLOT(thread_self, 1336);
TAVIX_SLOT(mutex_create, 1344);
TAVIX_SLOT(mutex_destroy, 1352);
TAVIX_SLOT(mutex_lock, 1360);
TAVIX_SLOT(mutex_unlock, 1368);
TAVIX_SLOT(condition_create, 1376);
TAVIX_SLOT(condition_destroy, 1384);
TAVIX_SLOT(condition_wait, 1392);
TAVIX_SLOT(condition_signal, 1400);
TAVIX_SLOT(condition_broadcast, 1408);
TAVIX_SLOT(gfx_fillrects, 1416);
TAVIX_SLOT(gfx_drawimage, 1424);
TAVIX_SLOT(reserved_1432, 1432);
TAVIX_SLOT(reserved_1440, 1440);
TAVIX_SLOT(reserved_1448, 1448);
/* The three reserved fields before it cover 24 bytes, from 1432 to 1455. */
TAVIX_SLOT(heap_alloc, 1456);
TAVIX_SLOT(heap_calloc, 1464);
TAVIX_SLOT(heap_realloc, 1472);
TAVIX_SLOT(heap_free, 1480);
TAVIX_SLOT(dispatch_submit, 1488);
TAVIX_SLOT(dispatch_wait, 1496);
TAVIX_SLOT(dispatch_poll, 1504);
TAVIX_SLOT(reserved_1512, 1512);
TAVIX_SLOT(audio_get_volume, 1520);
TAVIX_SLOT(fs_stat_path, 1528);
TAVIX_SLOT(reserved_1536, 1536);
TAVIX_SLOT(fs_open_flags, 1544);
TAVIX_SLOT(fs_make_dir_status, 1552);
TAVIX_SLOT(fs_read_dir_batch, 1560);
TAVIX_SLOT(fs_read_dir_batch_long, 1568);
#undef TAVIX_SLOT
/* Catches a field added after the last checked slot, which the offset checks alone would miss. */
TAVIX_STATIC_ASSERT(sizeof(tavix_api) == TAVIX_API_SIZE, "interface table size");

/// \endcond

#ifdef __cplusplus
}
#endif
#endif
