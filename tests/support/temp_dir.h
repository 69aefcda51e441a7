// A fresh temporary directory for one test, removed with everything in it.
#ifndef SBM_TESTS_TEMP_DIR_H
#define SBM_TESTS_TEMP_DIR_H

#include <string>
#include <vector>

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const;
  // Writes contents to the file name below path().
  void Write(const std::string& name, const std::string& contents) const;
  // Reads the file name below path(); empty when it does not exist.
  std::string Read(const std::string& name) const;
  bool Exists(const std::string& name) const;
  // The names of the entries below path(), sorted.
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

#endif
