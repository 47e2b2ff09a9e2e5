// Where the program finds its pages.
#pragma once

#include <filesystem>

namespace gamdok {

// Returns the first folder that holds the start page index.html, of:
// `program_dir`/../share/gamdok (the program runs installed),
// `program_dir`/resources (it runs from the build tree, or from a package
// that keeps everything in one folder); otherwise `current_dir`.
std::filesystem::path find_resource_dir(const std::filesystem::path& program_dir,
                                        const std::filesystem::path& current_dir);

}  // namespace gamdok
