#include "cli/cli_host.h"

#include <stdexcept>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#endif

namespace gamdok {

std::filesystem::path CliHost::program_dir() const {
#ifdef _WIN32
  wchar_t buffer[32768];
  DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  if (length > 0 && length < std::size(buffer)) return std::filesystem::path(buffer).parent_path();
#else
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return self.parent_path();
#endif
  // Never fall back on the current directory: a file looked up beside the
  // program must not be confused with one the user keeps there.
  throw std::runtime_error("프로그램이 있는 폴더를 알 수 없습니다.");
}

}  // namespace gamdok
