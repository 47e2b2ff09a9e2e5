// A file name of this process's own in a folder, and the removal of that
// file, whatever happens, when the name goes out of scope.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace gamdok::excel {

class TemporaryPath {
 public:
  // A fresh name "gamdok-{random}{suffix}" in `folder`; nothing is created.
  TemporaryPath(const std::filesystem::path& folder, const std::string& suffix) {
    std::random_device random;
    path_ = folder / ("gamdok-" + std::to_string(random()) + std::to_string(random()) + suffix);
  }
  ~TemporaryPath() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  TemporaryPath(const TemporaryPath&) = delete;
  TemporaryPath& operator=(const TemporaryPath&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace gamdok::excel
