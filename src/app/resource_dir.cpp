/*
 * Picks the folder by testing the candidates in order; a lookup error counts as "not there", so an
 * unreadable candidate is passed over.
 */
#include "app/resource_dir.h"

#include <system_error>

namespace gamdok {

namespace fs = std::filesystem;

fs::path find_resource_dir(const fs::path& program_dir, const fs::path& current_dir) {
  const fs::path candidates[] = {program_dir.parent_path() / "share" / "gamdok", program_dir / "resources"};
  for (const fs::path& dir : candidates) {
    std::error_code ignored;
    if (fs::is_regular_file(dir / "index.html", ignored)) return dir;
  }
  return current_dir;
}

}  // namespace gamdok
