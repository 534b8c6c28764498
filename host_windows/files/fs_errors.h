// How the Windows file slots turn error numbers and system codes into status
// values. The numbers are those of the system C library the host links
// (mingw's msvcrt), not Linux's: EOVERFLOW is 132 there.
#pragma once

#include <tavix/tavix.h>

#include <cstdint>

namespace qorven {

// The system library's error numbers that the tables name.
inline constexpr int kErrorPermission = 1;       // EPERM
inline constexpr int kErrorNoEntry = 2;          // ENOENT
inline constexpr int kErrorBadDescriptor = 9;    // EBADF
inline constexpr int kErrorNoMemory = 12;        // ENOMEM
inline constexpr int kErrorAccess = 13;          // EACCES
inline constexpr int kErrorExists = 17;          // EEXIST
inline constexpr int kErrorInvalid = 22;         // EINVAL
inline constexpr int kErrorTooManyFiles = 24;    // EMFILE
inline constexpr int kErrorNoSpace = 28;         // ENOSPC
inline constexpr int kErrorValueOverflow = 132;  // EOVERFLOW
inline constexpr int kErrorIo = 5;               // EIO

// System (Win32) error codes that the tables and listings name.
inline constexpr uint32_t kWin32FileNotFound = 2;
inline constexpr uint32_t kWin32PathNotFound = 3;
inline constexpr uint32_t kWin32AccessDenied = 5;
inline constexpr uint32_t kWin32NotEnoughMemory = 8;
inline constexpr uint32_t kWin32OutOfMemory = 14;
inline constexpr uint32_t kWin32NoMoreFiles = 18;
inline constexpr uint32_t kWin32TooManyOpenFiles = 4;
inline constexpr uint32_t kWin32SharingViolation = 32;
inline constexpr uint32_t kWin32FileExists = 80;
inline constexpr uint32_t kWin32DiskFull = 112;
inline constexpr uint32_t kWin32InvalidParameter = 87;
inline constexpr uint32_t kWin32BufferOverflow = 111;
inline constexpr uint32_t kWin32InvalidName = 123;
inline constexpr uint32_t kWin32AlreadyExists = 183;
inline constexpr uint32_t kWin32FilenameTooLong = 206;
inline constexpr uint32_t kWin32DirectoryInvalid = 267;

// The status that FsError receives for an error number.
tavix_status fs_error_status(int error);

// The result of fs_open_flags and fs_make_dir_status for an error number.
tavix_status fs_open_status(int error);

// The status of a failed find or attribute call.
tavix_status path_error(uint32_t code);

// The error number that a failed move's code stands for in fs_rename.
int fs_rename_error(uint32_t code);

// The error number that a failed create-file call's code stands for in
// fs_open_flags, as msvcrt's open would have set it.
int fs_create_error(uint32_t code);

}  // namespace qorven
