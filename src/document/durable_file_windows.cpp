#include "document/durable_file.h"

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

namespace gamdok::durable {

namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

std::error_code close_with(int fd, std::error_code error) {
  if (::_close(fd) != 0 && !error) error = last_error();
  return error;
}

}  // namespace

std::error_code write_new_file(const std::filesystem::path& path, std::string_view content,
                               std::optional<std::filesystem::perms> mode) {
  int fd = -1;
  if (::_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYWR,
                  _S_IREAD | _S_IWRITE) != 0) {
    return last_error();
  }
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const unsigned chunk = left > INT_MAX ? INT_MAX : static_cast<unsigned>(left);
    const int written = ::_write(fd, data, chunk);
    if (written < 0) return close_with(fd, last_error());
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  // _commit flushes the file to the disk (FlushFileBuffers).
  if (::_commit(fd) != 0) return close_with(fd, last_error());
  std::error_code error = close_with(fd, {});
  if (!error && mode) std::filesystem::permissions(path, *mode, error);
  return error;
}

// Windows flushes a rename with the folder's metadata itself; a folder
// cannot be opened for flushing through the C runtime.
std::error_code sync_folder(const std::filesystem::path&) { return {}; }

// The read-only attribute is the only access rule the C runtime sees, and
// std::filesystem already reports it as missing write permissions.
bool may_write(const std::filesystem::path&) { return true; }

}  // namespace gamdok::durable
