#include "document/file_io.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace gamdok {

namespace fs = std::filesystem;

namespace {

std::string display(const fs::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A name in the target's own folder, so that the final rename stays on one
// file system and replaces the target in one step.
fs::path temporary_beside(const fs::path& path) {
  std::random_device random;
  std::uniform_int_distribution<unsigned long long> pick;
  fs::path name = path.filename();
  name += ".tmp-" + std::to_string(pick(random));
  return path.parent_path() / name;
}

}  // namespace

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("파일을 열 수 없습니다: " + display(path));
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("파일을 읽을 수 없습니다: " + display(path));
  return content;
}

void write_file_atomically(const fs::path& path, std::string_view content) {
  const fs::path temporary = temporary_beside(path);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("파일을 쓸 수 없습니다: " + display(path));
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (out.fail()) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw std::runtime_error("파일을 쓰는 중 오류가 났습니다: " + display(path));
    }
  }
  std::error_code error;
  fs::rename(temporary, path, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("파일을 저장할 수 없습니다: " + display(path) + " (" + error.message() + ")");
  }
}

}  // namespace gamdok
