// A zip archive written in one pass into memory, every part deflated once as
// it is given, at zlib's default level, through one zlib stream that is
// reset between parts rather than set up anew; memory stays near the size
// of the archive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <zlib.h>

namespace gamdok::excel {

class ZipWriter {
 public:
  // Throws std::runtime_error (Korean) when memory runs out.
  ZipWriter();
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts part `name` (ASCII); the part before must have been ended.
  void begin(std::string_view name);
  // Appends `bytes` to the part begun last. Small pieces are cheap: they are
  // gathered before they are deflated.
  void write(std::string_view bytes);
  // Ends the part begun last.
  void end();
  // begin, write and end.
  void add(std::string_view name, std::string_view content);

  // The archive: the parts in the order given, then their directory. No part
  // may be open. Throws std::runtime_error (Korean) when the archive or a
  // part reaches 4 GiB, the most a zip without its 64-bit extension holds.
  std::string finish();

 private:
  struct Entry {
    std::string name;
    std::uint64_t offset, crc, compressed, size;
  };

  void deflate_pending(int flush);

  z_stream stream_ = {};
  std::string archive_;
  std::string directory_;
  std::string pending_;
  Entry current_ = {};
  std::size_t entries_ = 0;
};

}  // namespace gamdok::excel
