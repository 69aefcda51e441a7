/*
 * Checks that a handle is accepted only if it is the exact address of a record the table currently
 * holds, and that the error for any other names the kind of handle.
 */
#include "c_interface/handle_table.h"

#include <gtest/gtest.h>

namespace orvtts {
namespace {

struct Record {
  int value = 0;
};

TEST(HandleTable, FindsOnlyTheRecordsItHolds) {
  HandleTable<Record> table;
  Record* first = table.Add();
  Record* second = table.Add();
  ASSERT_NE(first, second);
  first->value = 6;
  second->value = 7;
  EXPECT_EQ(table.Find(first), first);
  EXPECT_EQ(table.Find(second)->value, 7);

  // Has the right type but was never added, so matching on type alone would not do.
  Record stranger;
  int unrelated = 0;
  EXPECT_EQ(table.Find(nullptr), nullptr);
  EXPECT_EQ(table.Find(&stranger), nullptr);
  EXPECT_EQ(table.Find(&unrelated), nullptr);
  // An address inside a record is no handle.
  EXPECT_EQ(table.Find(&first->value + 1), nullptr);
}

TEST(HandleTable, RefusesEveryHandleOnceCleared) {
  HandleTable<Record> table;
  const void* released = table.Add();
  table.Clear();
  EXPECT_EQ(table.Find(released), nullptr);
  // The new record may reuse the released address, so the old handle is checked before this call,
  // not after.
  Record* fresh = table.Add();
  EXPECT_EQ(table.Find(fresh), fresh);
}

TEST(UnknownHandle, FailsWithTheHandleCodeNamingTheKind) {
  Status status = UnknownHandle("reader");
  EXPECT_EQ(status.code(), ErrorCode::Handle);
  EXPECT_EQ(status.message(), "unknown or released reader handle\n");
}

}  // namespace
}  // namespace orvtts
