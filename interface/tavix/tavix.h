/* TAVIX application interface: the table a host hands to an application,
 * the launch descriptor an application hands to the host, and the records
 * that cross the boundary. Valid C11 and C++20. */
#ifndef TAVIX_TAVIX_H
#define TAVIX_TAVIX_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define TAVIX_CALL
#else
/* Every call across the boundary uses the Microsoft x64 convention. */
#define TAVIX_CALL __attribute__((ms_abi))
#endif

#ifdef __cplusplus
/* C11 and C++ spell the compile-time check differently; this one name lets both languages verify
   the same layout. */
#define TAVIX_STATIC_ASSERT static_assert
extern "C" {
#else
#define TAVIX_STATIC_ASSERT _Static_assert
#endif

/* The last slot starts at 1568 and takes 8 bytes, which gives 1576. A slot added at the end has to
   raise this number, or the final assertion fails. */
#define TAVIX_API_SIZE 1576u
#define TAVIX_API_LEVEL 23u
/* The start screen's text band is symmetric in this width: it begins at column 24 and ends at 936,
   which is 960 - 24. */
#define TAVIX_DISPLAY_WIDTH 960u
#define TAVIX_DISPLAY_HEIGHT 640u

/* Service bits of the descriptor and of a host's offer. */
#define SERVICE_BASE_0 0x1ull
/* The Windows host offers this bit only when its window setup succeeds; a failed setup leaves the
   bit out and the run goes on. */
#define SERVICE_GRAPHICS 0x2ull
#define SERVICE_INPUT 0x4ull
#define SERVICE_CLOCK 0x8ull
#define SERVICE_AUDIO 0x10ull
#define SERVICE_BASE_5 0x20ull
#define SERVICE_BASE_6 0x40ull
/* The named bits skip 0x80: after 0x40 comes 0x100. */
#define SERVICE_PARALLEL_THREADS 0x100ull
#define SERVICE_BASE_9 0x200ull
/* Bits 0 to 3, 5 and 6: 0x0F + 0x20 + 0x40 = 0x6F. SERVICE_AUDIO, 0x10, is not part of it. */
#define SERVICES_STARTUP 0x6Full
/* SERVICES_STARTUP with SERVICE_BASE_9 added: 0x6F + 0x200 = 0x26F. Audio and parallel threads
   stay outside this set as well. */
#define SERVICES_BASE 0x26Full

/* Status values (UEFI encoding) of the status-returning slots. */
#define EFI_SUCCESS 0ull
/* Errors have bit 63 set and the error's number in the low bits, so this one is error 2. Testing
   the top bit separates errors from success. */
#define EFI_INVALID_PARAMETER 0x8000000000000002ull
#define EFI_UNSUPPORTED 0x8000000000000003ull
#define EFI_BAD_BUFFER_SIZE 0x8000000000000004ull
#define EFI_DEVICE_ERROR 0x8000000000000007ull
#define EFI_WRITE_PROTECTED 0x8000000000000008ull
#define EFI_OUT_OF_RESOURCES 0x8000000000000009ull
#define EFI_VOLUME_FULL 0x800000000000000Bull
#define EFI_NOT_FOUND 0x800000000000000Eull
#define EFI_ACCESS_DENIED 0x800000000000000Full
#define EFI_ALREADY_STARTED 0x8000000000000014ull

/* Open-flag bits of fs_open_flags. */
#define FS_OPEN_READ 0x01u
/* The flags are separate bits and combine with OR: write, create and truncate together are 0x02 +
   0x04 + 0x10 = 0x16. */
#define FS_OPEN_WRITE 0x02u
#define FS_OPEN_CREATE 0x04u
#define FS_OPEN_EXCLUSIVE 0x08u
#define FS_OPEN_TRUNCATE 0x10u
#define FS_OPEN_APPEND 0x20u

/* Files, threads, mutexes and conditions share this one integer type, so the compiler does not
   notice when one kind of handle is passed for another. */
typedef uint64_t tavix_handle;
/* Keep all 64 bits when storing a status: cutting it to 32 bits drops the error bit and turns
   0x800000000000000E into a plain 14. */
typedef uint64_t tavix_status;

/* 32 bytes, built by the application, read by the host during TavixRun. */
typedef struct tavix_descriptor {
  uint32_t size;
  uint16_t version_major;
  uint16_t version_minor;
  /* The number of table bytes, counted from its start, that the application declares it uses. */
  uint64_t api_bytes;
  uint64_t api_level;
  uint64_t services;
} tavix_descriptor;

/* The 256 name bytes are followed by 4 + 4 + 2 + 2 bytes, 268 in all and without padding, so
   entries in an array lie 268 bytes apart. */
typedef struct path_entry {
  char name[256];
  /* With 32 bits the largest value is 4294967295, one byte short of 4 GiB. */
  uint32_t size;
  uint32_t directory;
  uint16_t date;
  uint16_t time;
} path_entry;

/* The same fields as path_entry, but each one after the name lies 512 bytes further on, so the two
   records cannot stand in for each other. */
typedef struct path_entry_long {
  char name[768];
  uint32_t size;
  uint32_t directory;
  uint16_t date;
  uint16_t time;
} path_entry_long;

typedef struct drive_record {
  char letter;
  char kind[9];
  uint8_t writable;
  uint8_t current;
  /* Fills bytes 12 to 15 so that the 8-byte capacity starts at 16 without hidden padding. */
  uint32_t reserved;
  uint64_t capacity;
} drive_record;

/* The year and six single bytes make 8, which puts nanosecond on a 4-byte boundary without
   padding. */
typedef struct date_time {
  uint16_t year;
  uint8_t month;
  uint8_t day;
  uint8_t hour;
  uint8_t minute;
  uint8_t second;
  uint8_t weekday;
  uint32_t nanosecond;
} date_time;

/* Each rectangle carries its own colour, while gfx_fillrect has no colour argument. */
typedef struct color_rect {
  int32_t x;
  int32_t y;
  int32_t width;
  int32_t height;
  uint32_t color;
} color_rect;

/* The application defines these functions and the host calls them, so they need TAVIX_CALL too. On
   a System V system a function without it would look for its argument in the wrong register. */
typedef TAVIX_CALL uint64_t (*tavix_thread_entry)(void* argument);
/* The parameters have the order in which dispatch_submit takes them after the function itself. */
typedef TAVIX_CALL int32_t (*tavix_dispatch_work)(uint64_t a, uint64_t b, uint64_t data,
                                                  uint32_t size);

/* The interface table: 1576 bytes, owned by the host. */
typedef struct tavix_api {
  uint64_t size;
  uint64_t api_level;
  const char* arguments;
  TAVIX_CALL void (*text_write)(const char* text);
  TAVIX_CALL void (*runtime_sleep)(uint32_t milliseconds);
  /* Two 32-bit values share one 8-byte place, which keeps the next function pointer aligned at 48. */
  uint32_t display_width;
  uint32_t display_height;

  TAVIX_CALL void (*gfx_color)(uint32_t color);
  TAVIX_CALL void (*gfx_clear)(void);
  TAVIX_CALL void (*gfx_pixel)(int32_t x, int32_t y);
  TAVIX_CALL uint32_t (*gfx_getpixel)(int32_t x, int32_t y);
  TAVIX_CALL void (*gfx_line)(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  TAVIX_CALL void (*gfx_rect)(int32_t x, int32_t y, int32_t width, int32_t height);
  TAVIX_CALL void (*gfx_fillrect)(int32_t x, int32_t y, int32_t width, int32_t height);
  TAVIX_CALL void (*gfx_circle)(int32_t cx, int32_t cy, int32_t radius);
  TAVIX_CALL void (*gfx_fillcircle)(int32_t cx, int32_t cy, int32_t radius);
  /* On Windows this composes the layers and copies the frame into the window, and it shows the
     window first if it is still hidden. */
  TAVIX_CALL void (*gfx_present)(void);
  TAVIX_CALL int32_t (*layer_create)(int32_t width, int32_t height);
  TAVIX_CALL int32_t (*layer_destroy)(int32_t layer);
  TAVIX_CALL int32_t (*layer_select)(int32_t layer);
  TAVIX_CALL int32_t (*layer_position)(int32_t layer, int32_t x, int32_t y);
  TAVIX_CALL int32_t (*layer_opacity)(int32_t layer, uint32_t opacity);
  TAVIX_CALL int32_t (*layer_visible)(int32_t layer, int32_t visible);
  TAVIX_CALL int32_t (*layer_z)(int32_t layer, int32_t z);

  /* On Windows the waiting window messages are handled first and the input collected from them is
     published afterwards, so the fields below belong to one poll. */
  TAVIX_CALL void (*input_poll)(void);
  TAVIX_CALL int32_t (*input_char)(void);
  /* input_state: bytes 200 to 991, written by the host. */
  uint8_t keys_down[256];
  uint8_t keys_pressed[256];
  uint8_t keys_released[256];
  uint8_t key_modifiers;
  uint8_t mouse_buttons;
  uint8_t mouse_pressed;
  uint8_t mouse_released;
  /* Windows client coordinates, which can be negative while a drag is captured. The host also
     measures the next motion from this pair, so check pointer_update before changing when they are
     written. */
  int32_t mouse_x;
  int32_t mouse_y;
  int32_t mouse_dx;
  int32_t mouse_dy;
  /* The Windows host passes on whole notches only and keeps fractions for later messages. */
  int32_t mouse_wheel;

  TAVIX_CALL tavix_handle (*fs_open)(const char* path, const char* mode);
  TAVIX_CALL int32_t (*fs_close)(tavix_handle file);
  TAVIX_CALL uint64_t (*fs_read)(void* buffer, uint64_t size, uint64_t count, tavix_handle file);
  TAVIX_CALL uint64_t (*fs_write)(const void* buffer, uint64_t size, uint64_t count,
                                  tavix_handle file);
  TAVIX_CALL int32_t (*fs_seek)(tavix_handle file, int64_t offset, int32_t whence);
  TAVIX_CALL int64_t (*fs_tell)(tavix_handle file);
  TAVIX_CALL int32_t (*fs_eof)(tavix_handle file);
  TAVIX_CALL int32_t (*fs_error)(tavix_handle file);
  TAVIX_CALL int32_t (*fs_flush)(tavix_handle file);
  TAVIX_CALL int32_t (*fs_getchar)(tavix_handle file);
  TAVIX_CALL int32_t (*fs_putchar)(int32_t byte, tavix_handle file);
  TAVIX_CALL int32_t (*fs_remove)(const char* path);
  TAVIX_CALL int32_t (*fs_rename)(const char* from, const char* to);
  TAVIX_CALL int32_t (*fs_mkdir)(const char* path);
  TAVIX_CALL int32_t (*fs_rmdir)(const char* path);
  TAVIX_CALL int32_t (*fs_chdir)(const char* path);
  /* Takes an index and one entry per call but no path, unlike the batch calls at the end of the
     table. */
  TAVIX_CALL int32_t (*fs_readdir)(int32_t index, path_entry* entry);
  TAVIX_CALL uint64_t (*fs_last_error)(void);
  /* Reserved fields are named after their byte offset. They hold their place so that later slots
     keep theirs; removing one would move everything behind it. */
  uint64_t reserved_1136;
  uint64_t reserved_1144;
  /* Raw volume access; its arguments are not defined. */
  TAVIX_CALL tavix_status (*disk_read)(void);
  TAVIX_CALL tavix_status (*disk_write)(void);
  TAVIX_CALL tavix_status (*disk_flush)(void);

  TAVIX_CALL uint64_t (*time_ticks)(void);
  uint64_t tick_rate;
  TAVIX_CALL uint64_t (*time_ns)(void);
  /* The unit is nanoseconds, while runtime_sleep takes milliseconds: a wait of 5 ms is 5000000
     here and 5 there. */
  TAVIX_CALL uint64_t (*time_delay)(uint64_t nanoseconds);
  TAVIX_CALL int32_t (*time_now)(date_time* out);
  TAVIX_CALL uint64_t (*time_unix)(void);

  /* The start screen treats every nonzero value as available. The field is a full 8 bytes wide,
     like the slots around it. */
  uint64_t audio_available;
  TAVIX_CALL int32_t (*audio_open)(uint32_t sample_rate);
  TAVIX_CALL uint64_t (*audio_write)(const int16_t* frames, uint64_t frame_count);
  TAVIX_CALL uint64_t (*audio_free)(void);
  TAVIX_CALL uint64_t (*audio_queued)(void);
  TAVIX_CALL void (*audio_stop)(void);
  TAVIX_CALL void (*audio_volume)(uint32_t percent);

  /* The start screen tests this and mouse_caps only for zero or nonzero. */
  uint32_t keyboard_caps;
  uint32_t mouse_caps;
  uint32_t volume_count;
  /* Completes the 8-byte group begun by volume_count, so that drive_info starts at 1296. */
  uint32_t reserved_1292;
  TAVIX_CALL int32_t (*drive_info)(uint32_t index, drive_record* record);
  TAVIX_CALL int32_t (*text_style)(uint32_t style);

  TAVIX_CALL tavix_handle (*thread_create)(tavix_thread_entry entry, void* argument,
                                           uint32_t stack_size);
  TAVIX_CALL int32_t (*thread_yield)(void);
  /* The result has the width of a thread entry's return value, 64 bits. */
  TAVIX_CALL int32_t (*thread_join)(tavix_handle thread, uint64_t* result);
  TAVIX_CALL tavix_handle (*thread_self)(void);
  TAVIX_CALL tavix_handle (*mutex_create)(void);
  TAVIX_CALL int32_t (*mutex_destroy)(tavix_handle mutex);
  TAVIX_CALL int32_t (*mutex_lock)(tavix_handle mutex);
  TAVIX_CALL int32_t (*mutex_unlock)(tavix_handle mutex);
  TAVIX_CALL tavix_handle (*condition_create)(void);
  TAVIX_CALL int32_t (*condition_destroy)(tavix_handle condition);
  /* Both arguments are plain integers, so swapping them compiles without a warning. */
  TAVIX_CALL int32_t (*condition_wait)(tavix_handle condition, tavix_handle mutex);
  TAVIX_CALL int32_t (*condition_signal)(tavix_handle condition);
  TAVIX_CALL int32_t (*condition_broadcast)(tavix_handle condition);

  TAVIX_CALL void (*gfx_fillrects)(const color_rect* rects, uint32_t count);
  /* The source size and the destination size are separate arguments, and stride is given apart
     from width. */
  TAVIX_CALL void (*gfx_drawimage)(const uint32_t* pixels, uint32_t width, uint32_t height,
                                   uint32_t stride, int32_t x, int32_t y, uint32_t dest_width,
                                   uint32_t dest_height);
  uint64_t reserved_1432;
  uint64_t reserved_1440;
  uint64_t reserved_1448;

  TAVIX_CALL void* (*heap_alloc)(uint64_t size);
  TAVIX_CALL void* (*heap_calloc)(uint64_t count, uint64_t size);
  TAVIX_CALL void* (*heap_realloc)(void* block, uint64_t size);
  /* Returns a value, unlike the C library's free, so the two function types are not
     interchangeable. */
  TAVIX_CALL int32_t (*heap_free)(void* block);

  TAVIX_CALL uint64_t (*dispatch_submit)(tavix_dispatch_work work, uint64_t a, uint64_t b,
                                         uint64_t data, uint32_t size);
  TAVIX_CALL int32_t (*dispatch_wait)(uint64_t id, uint32_t timeout_ms, int32_t* result);
  TAVIX_CALL int32_t (*dispatch_poll)(void);
  uint64_t reserved_1512;

  TAVIX_CALL uint32_t (*audio_get_volume)(void);
  /* The first slot past the 1528 bytes that the start-up descriptor declares; an application using
     it or a later slot needs a larger declaration. */
  TAVIX_CALL tavix_status (*fs_stat_path)(const char* path, path_entry* entry);
  uint64_t reserved_1536;
  /* The handle comes back through out because the return value is the status; fs_open returns the
     handle itself. */
  TAVIX_CALL tavix_status (*fs_open_flags)(const char* path, uint32_t flags, tavix_handle* out);
  TAVIX_CALL tavix_status (*fs_make_dir_status)(const char* path);
  TAVIX_CALL tavix_status (*fs_read_dir_batch)(const char* path, uint32_t start,
                                               path_entry* entries, uint32_t capacity,
                                               uint32_t* count);
  TAVIX_CALL tavix_status (*fs_read_dir_batch_long)(const char* path, uint32_t start,
                                                    path_entry_long* entries, uint32_t capacity,
                                                    uint32_t* count);
} tavix_api;

/* The table is const for the application: it reads the input fields, and the host writes them. */
typedef TAVIX_CALL int32_t (*tavix_entry)(const tavix_api* api);

/* What the application start-up code declares it uses of the table. */
#define TAVIX_STARTUP_API_BYTES 1528u
/* Lower than TAVIX_API_LEVEL, since it states what the start-up code uses and not what this header
   describes. */
#define TAVIX_STARTUP_API_LEVEL 19u

/* The descriptor the application start-up code hands to TavixRun. */
static inline tavix_descriptor tavix_startup_descriptor(uint64_t services) {
  /* The values are matched to the members by position: size 32, version 1.0, 1528 bytes, level 19,
     then the services. Reordering the members would require the same change here. */
  tavix_descriptor descriptor = {sizeof(tavix_descriptor), 1,       0, TAVIX_STARTUP_API_BYTES,
                                 TAVIX_STARTUP_API_LEVEL,  services};
  return descriptor;
}

/* The host's entry: negotiates with the descriptor and runs the application. */
TAVIX_CALL int32_t TavixRun(tavix_entry entry, const tavix_descriptor* descriptor);

/* These checks fix the binary layout, so a changed type or member order stops the build instead of
   making the host and the application disagree at run time. */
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

#ifdef __cplusplus
}
#endif
#endif
