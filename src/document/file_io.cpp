#include "document/file_io.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include "document/durable_file.h"

namespace gamdok {

namespace fs = std::filesystem;

namespace {

// Marks the name of a temporary file of a save: "<name>.tmp-gamdok-" and 16
// hexadecimal digits. Earlier versions wrote "<name>.tmp-" and the decimal
// digits of a random 64-bit number (16 to 20 of them, but for one in a
// thousand).
constexpr std::string_view TEMPORARY_MARK = ".tmp-gamdok-";
constexpr std::size_t TEMPORARY_DIGITS = 16;
constexpr std::string_view LEGACY_MARK = ".tmp-";

// Most links followed from one path, as POSIX systems allow.
constexpr int MAX_LINK_HOPS = 40;

std::string display(const fs::path& path) {
  auto text = path.u8string();
  return std::string(text.begin(), text.end());
}

[[noreturn]] void fail(const std::string& what, const fs::path& path) {
  throw std::runtime_error(what + ": " + display(path));
}

// Why a file operation failed, in words the user can act on.
std::string reason(std::error_code error) {
  if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) return "권한이 없습니다";
  if (error == std::errc::no_space_on_device) return "디스크 공간이 부족합니다";
  if (error == std::errc::read_only_file_system) return "읽기 전용 드라이브입니다";
  if (error == std::errc::no_such_file_or_directory) return "폴더가 없습니다";
  if (error == std::errc::too_many_symbolic_link_levels) return "심볼릭 링크가 끝없이 이어집니다";
  if (error == std::errc::filename_too_long) return "경로가 너무 깁니다";
  if (error == std::errc::file_too_large) return "파일이 너무 큽니다";
  return "파일 시스템 오류 " + std::to_string(error.value());
}

std::string megabytes(std::uintmax_t bytes) { return std::to_string((bytes + (1 << 20) - 1) >> 20) + "MB"; }

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The file that `path` finally names once every symbolic link is followed;
// it need not exist.
fs::path resolve_links(const fs::path& path) {
  fs::path at = path;
  for (int hop = 0; hop < MAX_LINK_HOPS; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(at, error))) return at;
    const fs::path next = fs::read_symlink(at, error);
    if (error) fail("심볼릭 링크를 따라갈 수 없습니다 (" + reason(error) + ")", path);
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  fail("심볼릭 링크가 끝없이 이어져 저장할 수 없습니다", path);
}

// A fresh name in the target's own folder, so that the final rename stays on
// one file system and replaces the target in one step.
fs::path temporary_beside(const fs::path& target) {
  std::random_device random;
  const std::uint64_t number = (std::uint64_t{random()} << 32) ^ random();
  char digits[TEMPORARY_DIGITS + 1] = {};
  std::fill_n(digits, TEMPORARY_DIGITS, '0');
  char buffer[TEMPORARY_DIGITS];
  auto end = std::to_chars(buffer, buffer + TEMPORARY_DIGITS, number, 16).ptr;
  std::copy(buffer, end, digits + TEMPORARY_DIGITS - (end - buffer));
  fs::path name = target.filename();
  name += std::string(TEMPORARY_MARK) + digits;
  return target.parent_path() / name;
}

// True when `name` ends in `mark` and then between `fewest` and `most`
// characters that `is_digit` takes, with something before the mark.
template <class IsDigit>
bool ends_in_marked_number(std::string_view name, std::string_view mark, std::size_t fewest, std::size_t most,
                           IsDigit is_digit) {
  const std::size_t at = name.rfind(mark);
  if (at == std::string_view::npos || at == 0) return false;
  const std::string_view digits = name.substr(at + mark.size());
  return digits.size() >= fewest && digits.size() <= most &&
         std::all_of(digits.begin(), digits.end(), [&](char c) { return is_digit(static_cast<unsigned char>(c)) != 0; });
}

bool is_temporary_name(std::string_view name) {
  return ends_in_marked_number(name, TEMPORARY_MARK, TEMPORARY_DIGITS, TEMPORARY_DIGITS,
                               [](unsigned char c) { return std::isxdigit(c); }) ||
         ends_in_marked_number(name, LEGACY_MARK, 16, 20, [](unsigned char c) { return std::isdigit(c); });
}

// Removes the temporary files that saves killed halfway left in `folder`:
// only plain files named as this program names them and last written before
// `started`, so a save running at the same moment keeps its own. Best
// effort: nothing here may stop the save.
void remove_stale_temporaries(const fs::path& folder, fs::file_time_type started) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (!is_temporary_name(display(it->path().filename()))) continue;
    if (!fs::is_regular_file(it->symlink_status(ignored))) continue;
    const fs::file_time_type written = it->last_write_time(ignored);
    if (ignored || written >= started) continue;
    fs::remove(it->path(), ignored);
  }
}

}  // namespace

std::string read_file(const fs::path& path, std::uintmax_t max_bytes) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) fail("파일이 없습니다", path);
  if (error) fail("파일을 열 수 없습니다 (" + reason(error) + ")", path);
  if (fs::is_directory(status)) fail("파일이 아니라 폴더입니다", path);
  if (!fs::is_regular_file(status)) fail("일반 파일이 아니라서 읽지 않습니다", path);
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) fail("파일을 열 수 없습니다 (" + reason(error) + ")", path);
  const std::string too_large = "파일이 너무 큽니다 (최대 " + megabytes(max_bytes) + ")";
  if (size > max_bytes) fail(too_large, path);

  std::ifstream in(path, std::ios::binary);
  if (!in) fail("파일을 열 수 없습니다 (읽기 권한을 확인하세요)", path);
  std::string content;
  content.reserve(static_cast<std::size_t>(size));
  // The file may grow after it was measured: the cap holds while reading.
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    content.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (content.size() > max_bytes) fail(too_large, path);
  }
  if (in.bad()) fail("파일을 읽는 중 오류가 났습니다", path);
  return content;
}

std::string write_file_atomically(const fs::path& path, std::string_view content) {
  const fs::file_time_type started = fs::file_time_type::clock::now();
  const fs::path target = resolve_links(path);

  std::error_code error;
  const fs::file_status status = fs::status(target, error);
  std::optional<fs::perms> mode;
  std::uintmax_t links = 1;
  if (fs::exists(status)) {
    if (fs::is_directory(status)) fail("같은 이름의 폴더가 있어 저장할 수 없습니다", path);
    if (!fs::is_regular_file(status)) fail("일반 파일이 아니라서 저장할 수 없습니다", path);
    constexpr fs::perms ANY_WRITE = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & ANY_WRITE) == fs::perms::none || !durable::may_write(target)) {
      fail("읽기 전용이거나 쓰기 권한이 없는 파일이라 저장하지 않았습니다", path);
    }
    mode = status.permissions();
    links = fs::hard_link_count(target, error);
    if (error) links = 1;
  } else if (status.type() != fs::file_type::not_found) {
    fail("파일에 접근할 수 없습니다 (" + reason(error) + ")", path);
  }

  remove_stale_temporaries(folder_of(target), started);
  const fs::path temporary = temporary_beside(target);
  if (std::error_code write_error = durable::write_new_file(temporary, content, mode)) {
    std::error_code ignored;
    // A name taken already belongs to someone else.
    if (write_error != std::errc::file_exists) fs::remove(temporary, ignored);
    fail("파일을 쓸 수 없습니다 (" + reason(write_error) + ")", path);
  }
  fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    fail("파일을 저장할 수 없습니다 (" + reason(error) + ")", path);
  }
  // The new content is complete under the target's name already; a folder
  // that cannot be flushed leaves nothing the user could do.
  durable::sync_folder(folder_of(target));

  if (links > 1) {
    return "이 파일은 다른 이름(하드 링크)으로도 연결되어 있었습니다. 저장한 내용은 '" + display(path) +
           "'에만 들어가고, 다른 이름은 이전 내용을 그대로 가리킵니다.";
  }
  return {};
}

}  // namespace gamdok
