// WrittenFiles: a file is known by what is at its name, not by the name.
#include "written_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "temp_dir.h"

namespace {

TEST(WrittenFiles, HoldsTheFileWrittenNotItsName) {
  TempDir dir;
  orvtts::WrittenFiles written;
  dir.Write("ours.wav", "ours");
  written.Add(dir.File("ours.wav"));
  EXPECT_TRUE(written.Holds(dir.File("ours.wav")));
  // Moved away, the name it left holds nothing of ours; another file put
  // there, with the same contents, is not ours either.
  ASSERT_EQ(std::rename(dir.File("ours.wav").c_str(), dir.File("moved.wav").c_str()), 0);
  EXPECT_FALSE(written.Holds(dir.File("ours.wav")));
  dir.Write("ours.wav", "ours");
  EXPECT_FALSE(written.Holds(dir.File("ours.wav")));
  written.Add(dir.File("gone.wav"));  // nothing there: nothing recorded
  EXPECT_FALSE(written.Holds(dir.File("gone.wav")));
  dir.Write("kept.wav", "ours");
  written.Add(dir.File("kept.wav"));
  written.Clear();
  EXPECT_FALSE(written.Holds(dir.File("kept.wav")));
}

// Past the unsorted stretch, lookups go through the sorted part: every file
// added is found, early and late, and files not added are not.
TEST(WrittenFiles, FindsEveryFileOfALongBatch) {
  TempDir dir;
  orvtts::WrittenFiles written;
  constexpr int kFiles = 10000;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = dir.File(std::to_string(i) + ".wav");
    dir.Write(std::to_string(i) + ".wav", "");
    written.Add(name);
  }
  for (int i : {0, 1, 4095, 4096, 4097, 8193, kFiles - 1}) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(written.Holds(dir.File(std::to_string(i) + ".wav")));
  }
  dir.Write("other.wav", "");
  EXPECT_FALSE(written.Holds(dir.File("other.wav")));
}

}  // namespace
