// The handle table's check and slot choice, and fs_failure.
#include <gtest/gtest.h>

#include "files_state.h"

namespace qorven {
namespace {

// The table, its sticky errors and FsError are globals, so they are saved and put back around each
// test. The table and the errors start empty, while FsError keeps its value until a test changes
// it.
class FilesStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_files_ = Files;
    saved_errors_ = FileErrors;
    saved_error_ = FsError;
    Files = {};
    FileErrors = {};
  }
  void TearDown() override {
    Files = saved_files_;
    FileErrors = saved_errors_;
    FsError = saved_error_;
  }
  std::array<tavix_handle, kFileSlots> saved_files_{};
  std::array<uint8_t, kFileSlots> saved_errors_{};
  uint64_t saved_error_ = 0;
};

TEST_F(FilesStateTest, HandleCheck) {
  files_store(0, 0x1000);
  files_store(63, 0x2000);
  EXPECT_EQ(files_slot(0x1000), 0);
  EXPECT_EQ(files_slot(0x2000), 63);
  EXPECT_EQ(files_slot(0), -1);  // free slots hold 0, which is never a handle
  EXPECT_EQ(files_slot(0x1001), -1);
  EXPECT_EQ(files_slot(~0ull), -1);
}

TEST_F(FilesStateTest, LowestFreeSlotUntilFull) {
  for (size_t i = 0; i < kFileSlots; ++i) {
    ASSERT_EQ(files_free_slot(), static_cast<int>(i));
    // Asking again gives the same slot, because files_free_slot only looks; the slot is taken when
    // a handle is stored in it.
    files_store(files_free_slot(), 0x100 + i);
  }
  EXPECT_EQ(files_free_slot(), -1);
  // Writing 0 is enough to free a slot, and the search must find this hole in an otherwise full
  // table.
  Files[17] = 0;
  EXPECT_EQ(files_free_slot(), 17);
}

TEST_F(FilesStateTest, StoringClearsTheStickyError) {
  FileErrors[5] = 1;
  files_store(5, 0x500);
  EXPECT_EQ(FileErrors[5], 0);
}

TEST_F(FilesStateTest, FailureSetsTheStatus) {
  // The return value is -1 whatever the error, so a caller can return it directly; the cause is
  // left in FsError.
  EXPECT_EQ(fs_failure(28), -1);
  EXPECT_EQ(FsError, EFI_VOLUME_FULL);
  EXPECT_EQ(fs_failure(132), -1);
  EXPECT_EQ(FsError, EFI_INVALID_PARAMETER);
}

}  // namespace
}  // namespace qorven
