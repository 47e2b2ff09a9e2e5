#include "app/qt_platform.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#include <unistd.h>

#include <filesystem>
#include <system_error>
#endif

namespace gamdok {

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)

bool has_gpu() {
  std::error_code ignored;
  return std::filesystem::exists("/dev/dri", ignored);
}

bool sandbox_refused() { return geteuid() == 0; }

#else

// Windows and macOS always offer a graphics device (at worst one the system
// draws in software), and Chromium's sandbox works there for every user.
bool has_gpu() { return true; }

bool sandbox_refused() { return false; }

#endif

}  // namespace gamdok
