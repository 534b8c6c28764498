// The translation table of the Linux file and path slots: glibc's error
// numbers, for what FsError records and what a failed open or mkdir returns
// alike (the Windows host keeps separate tables for the two).
#include <cerrno>

#include "files.h"
#include "host_common/status_table.h"

namespace qorven {
namespace {

constexpr StatusTable<EOPNOTSUPP> kErrorStatus{
    {EPERM, EFI_ACCESS_DENIED},       {ENOENT, EFI_NOT_FOUND},
    {ENOMEM, EFI_OUT_OF_RESOURCES},   {EACCES, EFI_ACCESS_DENIED},
    {EEXIST, EFI_ALREADY_STARTED},    {ENOTDIR, EFI_NOT_FOUND},
    {EINVAL, EFI_INVALID_PARAMETER},  {ENFILE, EFI_OUT_OF_RESOURCES},
    {EMFILE, EFI_OUT_OF_RESOURCES},   {ENOSPC, EFI_VOLUME_FULL},
    {EROFS, EFI_WRITE_PROTECTED},     {ENAMETOOLONG, EFI_BAD_BUFFER_SIZE},
    {EOVERFLOW, EFI_BAD_BUFFER_SIZE}, {EOPNOTSUPP, EFI_UNSUPPORTED},
};

}  // namespace

int files_error_number(int error) {
  return error > 0 ? error : EIO;
}

tavix_status files_status(int error) {
  return error == 0 ? EFI_SUCCESS : kErrorStatus[error];
}

tavix_status files_failure_status() {
  return files_status(files_error_number(errno));
}

}  // namespace qorven
