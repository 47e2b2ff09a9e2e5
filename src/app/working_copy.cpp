#include "app/working_copy.h"

#include <exception>
#include <string>
#include <system_error>

#include "document/file_io.h"

namespace gamdok {

namespace fs = std::filesystem;

json read_working_copy(const fs::path& working_copy) {
  // Only a missing file means "none yet"; anything else that stops the look
  // (a link loop) is read_file's to explain, in Korean.
  std::error_code ignored;
  if (fs::status(working_copy, ignored).type() == fs::file_type::not_found) return EMPTY_DATA;
  return parse_document(read_file(working_copy));
}

fs::path aside_path(const fs::path& path, const std::tm& when) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  fs::path name = path.stem();
  name += path_from_utf8(std::string(".손상-") + stamp);
  name += path.extension();
  return path.parent_path() / name;
}

namespace {

// The first of `path`, then "path-2", "path-3", ... (before the extension)
// that names nothing yet.
fs::path unused(const fs::path& path) {
  fs::path candidate = path;
  for (int n = 2; fs::exists(fs::symlink_status(candidate)); ++n) {
    candidate = path.parent_path() / path.stem();
    candidate += "-" + std::to_string(n);
    candidate += path.extension();
  }
  return candidate;
}

}  // namespace

std::optional<json> start_document(const fs::path& working_copy, Host& host, std::ostream& out, std::time_t now) {
  std::error_code ignored;
  const fs::path full = fs::absolute(working_copy, ignored);
  try {
    return read_working_copy(working_copy);
  } catch (const std::exception& e) {
    const fs::path aside = unused(aside_path(full, *std::localtime(&now)));
    const std::string reason = "작업 사본을 읽을 수 없습니다: " + utf8_of(full) + "\n" + e.what();
    out << reason << std::endl;
    const std::string question = reason + "\n\n이 파일을 같은 폴더에 " + utf8_of(aside.filename()) +
                                 "(으)로 옮겨 두고 빈 문서로 시작할까요? 옮긴 파일은 지우지 않습니다.";
    if (!host.ask_broken_working_copy(question)) return std::nullopt;
    fs::rename(working_copy, aside, ignored);
    if (ignored) {
      out << "작업 사본을 옮기지 못해 프로그램을 시작하지 않습니다: " << utf8_of(aside) << std::endl;
      return std::nullopt;
    }
    return EMPTY_DATA;
  }
}

}  // namespace gamdok
