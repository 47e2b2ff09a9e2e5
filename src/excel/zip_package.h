// The zip container of an xlsx file, read with distrust: the file is read
// whole under a size cap, and its parts are inflated under counted caps
// (the sizes a zip's headers give are not believed).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

struct zip;

namespace gamdok::excel {

inline constexpr std::uint64_t MEBIBYTE = 1024 * 1024;

// Caps on what reading one workbook may cost.
struct ReadLimits {
  std::uint64_t file_bytes = 64 * MEBIBYTE;      // largest file read
  std::uint64_t part_bytes = 32 * MEBIBYTE;      // most bytes one part may inflate to
  std::uint64_t inflated_bytes = 64 * MEBIBYTE;  // most bytes all parts read may inflate to together
  // One shared string may stand in any number of cells, so the texts a sheet
  // gives can outgrow its parts many times over; these cap the cells kept.
  std::uint64_t cell_chars = 1000;          // most characters one kept cell may hold
  std::uint64_t sheet_text_bytes = 8 * MEBIBYTE;  // most bytes of text all kept cells of one sheet may hold
};

// "8MB" for 8 MiB: a cap as the messages name it, whole mebibytes.
std::string megabytes(std::uint64_t bytes);

class ZipPackage {
 public:
  // Reads the file at `path` and opens it as a zip archive. Throws
  // std::runtime_error (Korean) when the file cannot be read or is larger
  // than limits.file_bytes, when it is an old binary workbook (.xls) or an
  // encrypted one, and when it is no zip archive, an empty one or a damaged
  // one.
  ZipPackage(const std::filesystem::path& path, const ReadLimits& limits);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // True when the package holds a part of that name (compared without case,
  // as the package format asks).
  bool contains(std::string_view name) const;

  // Inflates part `name` and hands its bytes to `sink` in pieces, in order.
  // Throws std::runtime_error when the part is missing or damaged, when it
  // inflates beyond limits.part_bytes, or when the parts read so far
  // together inflate beyond limits.inflated_bytes; reading stops at the cap.
  void read(std::string_view name, const std::function<void(std::string_view)>& sink);

 private:
  ReadLimits limits_;
  std::string bytes_;
  struct zip* archive_ = nullptr;
  std::uint64_t inflated_ = 0;
};

}  // namespace gamdok::excel
