#include "audio/buffered_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

#include "temp_dir.h"

namespace {

using orvtts::BufferedFile;

int OpenNew(const std::string& path) { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); }

std::string Bytes(size_t size, char first) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 23);
  return bytes;
}

// Applies a write at position to what the file should hold.
void WriteInto(std::string* model, off_t position, const std::string& bytes) {
  size_t at = static_cast<size_t>(position);
  if (model->size() < at + bytes.size()) model->resize(at + bytes.size(), '\0');
  model->replace(at, bytes.size(), bytes);
}

// What libsndfile does with a short file: a header, the samples, the header
// again once the length is known, a pad byte at the end.
TEST(BufferedFile, HeaderRewrittenAfterTheSamplesLandsAtTheStart) {
  TempDir tmp;
  BufferedFile file(OpenNew(tmp.File("sound")));
  const std::string header(58, 'h'), samples = Bytes(15297, 'a'), final(58, 'H');
  ASSERT_EQ(file.Write(header.data(), header.size()), header.size());
  ASSERT_EQ(file.Seek(0, SEEK_SET), 0);
  ASSERT_EQ(file.Write(header.data(), header.size()), header.size());
  ASSERT_EQ(file.Write(samples.data(), samples.size()), samples.size());
  ASSERT_EQ(file.Write("", 1), 1u);
  EXPECT_EQ(file.Length(), 58 + 15297 + 1);
  ASSERT_EQ(file.Seek(0, SEEK_SET), 0);
  ASSERT_EQ(file.Write(final.data(), final.size()), final.size());
  EXPECT_EQ(file.Tell(), 58);
  ASSERT_EQ(file.Seek(0, SEEK_END), 58 + 15297 + 1);
  ASSERT_TRUE(file.Close());
  EXPECT_EQ(tmp.Read("sound"), final + samples + std::string(1, '\0'));
}

// Seeks, rewrites, holes and writes larger than the buffer, in every order,
// against a plain string holding what the file should.
TEST(BufferedFile, AnySequenceOfSeeksAndWritesGivesTheSameFileAsWritingDirectly) {
  TempDir tmp;
  std::mt19937 random(7);
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE(run);
    const std::string name = "file" + std::to_string(run);
    BufferedFile file(OpenNew(tmp.File(name)));
    std::string model;
    off_t position = 0;
    for (int step = 0; step < 60; ++step) {
      switch (random() % 4) {
        case 0: position = static_cast<off_t>(random() % (model.size() + 1)); break;  // back into the file
        case 1: position = static_cast<off_t>(model.size() + random() % 5000); break;  // past its end
        default: break;                                                                 // on from here
      }
      ASSERT_EQ(file.Seek(position, SEEK_SET), position);
      // Mostly small writes, now and then one larger than the 64 KiB buffer.
      size_t size = random() % 8 == 0 ? 60000 + random() % 20000 : random() % 3000;
      std::string bytes = Bytes(size, static_cast<char>('a' + step % 26));
      ASSERT_EQ(file.Write(bytes.data(), bytes.size()), bytes.size());
      WriteInto(&model, position, bytes);
      position += static_cast<off_t>(size);
      ASSERT_EQ(file.Tell(), position);
      ASSERT_EQ(file.Length(), static_cast<off_t>(model.size()));
    }
    // A read sees everything written so far.
    ASSERT_EQ(file.Seek(0, SEEK_SET), 0);
    std::string start(std::min<size_t>(model.size(), 100), '\0');
    ASSERT_EQ(file.Read(start.data(), start.size()), start.size());
    EXPECT_EQ(start, model.substr(0, start.size()));
    ASSERT_TRUE(file.Close());
    EXPECT_TRUE(tmp.Read(name) == model);
  }
}

TEST(BufferedFile, AFullDiskShowsAtTheLatestWhenClosing) {
  int fd = ::open("/dev/full", O_RDWR | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  BufferedFile file(fd);
  const std::string bytes = Bytes(1000, 'a');
  file.Write(bytes.data(), bytes.size());
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(file.error(), ENOSPC);
  EXPECT_FALSE(file.Close());  // repeats the verdict
  EXPECT_EQ(file.Write(bytes.data(), bytes.size()), 0u);
}

}  // namespace
