#include "document/durable_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gamdok::durable {

namespace {

std::error_code last_error() { return std::error_code(errno, std::generic_category()); }

// Closes `fd` and returns `error`, or the error of close when there was none:
// some file systems report a failed write only there.
std::error_code close_with(int fd, std::error_code error) {
  if (::close(fd) != 0 && !error) error = last_error();
  return error;
}

}  // namespace

std::error_code write_new_file(const std::filesystem::path& path, std::string_view content,
                               std::optional<std::filesystem::perms> mode) {
  const auto bits = static_cast<mode_t>(mode ? static_cast<unsigned>(*mode) & 07777 : 0666);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits);
  if (fd < 0) return last_error();
  // open applied the umask; a kept mode must come back exactly.
  if (mode && ::fchmod(fd, bits) != 0) return close_with(fd, last_error());
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return close_with(fd, last_error());
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) return close_with(fd, last_error());
  return close_with(fd, {});
}

std::error_code sync_folder(const std::filesystem::path& path) {
  const int fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return last_error();
  std::error_code error;
  if (::fsync(fd) != 0) error = last_error();
  return close_with(fd, error);
}

bool may_write(const std::filesystem::path& path) { return ::access(path.c_str(), W_OK) == 0; }

}  // namespace gamdok::durable
