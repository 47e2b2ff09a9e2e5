/*
 * Builds a zip in memory: archive_ takes the local headers and deflated data, directory_ a
 * matching record for each ended part, and finish joins the two. For a part the calls are begin,
 * write as often as needed, then end. write gathers bytes in pending_, and deflate_pending
 * checksums, counts and compresses them. Checksum and sizes are known only after the data, so
 * begin leaves zeros that end overwrites.
 */
#include "excel/zip_writer.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <utility>

namespace gamdok::excel {

namespace {

constexpr std::size_t CHUNK_BYTES = 64 * 1024;
// Sizes and offsets are stored in 32-bit fields, so 4294967295 is the largest that fits.
constexpr std::uint64_t MAX_ZIP_VALUE = std::numeric_limits<std::uint32_t>::max();

constexpr std::uint16_t ZIP_VERSION = 20;  // 2.0: deflate
constexpr std::uint16_t DEFLATE = 8;
// 1980-01-01 00:00, the earliest time a zip stores: the same bytes at every save.
constexpr std::uint16_t DOS_TIME = 0;
// Years since 1980 from bit 9, the month from bit 5, the day in the low bits: 0, 1 and 1 give 33.
constexpr std::uint16_t DOS_DATE = (0 << 9) | (1 << 5) | 1;

// The fixed part of a local header: a 4-byte signature, five 2-byte fields, three 4-byte ones and
// two 2-byte lengths. The checksum follows the signature and the first five fields, at 4 + 10 =
// 14.
constexpr std::size_t LOCAL_HEADER_BYTES = 30;
constexpr std::size_t LOCAL_CRC_AT = 14;

[[noreturn]] void fail_too_large() {
  throw std::runtime_error("엑셀 파일이 너무 큽니다. 4GB를 넘는 엑셀 파일은 만들 수 없습니다.");
}

// Low byte first: 0x1234 is stored as 34 12. Higher bits are dropped, so a caller must know that
// the value fits.
void put16(std::string& out, std::uint64_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void put32(std::string& out, std::uint64_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16 & 0xFFFF);
}

void set32(std::string& out, std::size_t at, std::uint64_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

}  // namespace

ZipWriter::ZipWriter() {
  // Negative window bits: raw deflate, as a zip stores it.
  if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("엑셀 파일을 만들 수 없습니다: 메모리가 부족합니다.");
  }
  pending_.reserve(CHUNK_BYTES);
}

ZipWriter::~ZipWriter() { deflateEnd(&stream_); }

void ZipWriter::begin(std::string_view name) {
  // The offset is taken before the header is appended, as both the patching in end and the
  // directory record count from the header's start.
  current_ = {std::string(name), archive_.size(), crc32(0, nullptr, 0), 0, 0};
  put32(archive_, 0x04034B50);
  put16(archive_, ZIP_VERSION);
  put16(archive_, 0);  // flags
  put16(archive_, DEFLATE);
  put16(archive_, DOS_TIME);
  put16(archive_, DOS_DATE);
  put32(archive_, 0);  // crc, compressed and uncompressed size: set at end()
  put32(archive_, 0);
  put32(archive_, 0);
  put16(archive_, name.size());
  put16(archive_, 0);  // extra field
  archive_.append(name);
}

void ZipWriter::write(std::string_view bytes) {
  pending_.append(bytes);
  // The size is tested after appending, so one large write is compressed in a single go, while
  // small ones wait until 65536 bytes have gathered.
  if (pending_.size() >= CHUNK_BYTES) deflate_pending(Z_NO_FLUSH);
}

void ZipWriter::deflate_pending(int flush) {
  // The zip records checksum and size of the uncompressed bytes, so both are taken before pending_
  // is cleared.
  current_.crc = crc32_z(current_.crc, reinterpret_cast<const Bytef*>(pending_.data()), pending_.size());
  current_.size += pending_.size();
  stream_.next_in = reinterpret_cast<Bytef*>(pending_.data());
  stream_.avail_in = static_cast<uInt>(pending_.size());
  std::array<char, CHUNK_BYTES> out;
  // A completely filled output buffer may mean that zlib holds more, so the loop goes on until
  // room is left over.
  do {
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    deflate(&stream_, flush);
    archive_.append(out.data(), out.size() - stream_.avail_out);
  } while (stream_.avail_out == 0);
  pending_.clear();
}

void ZipWriter::end() {
  // Needed even when pending_ is empty: it flushes what zlib still holds and closes the stream, so
  // an empty part gets a valid one too.
  deflate_pending(Z_FINISH);
  deflateReset(&stream_);
  // For a part at offset 0 with an 8-character name the data starts at 0 + 30 + 8 = 38.
  const std::size_t data_at = current_.offset + LOCAL_HEADER_BYTES + current_.name.size();
  current_.compressed = archive_.size() - data_at;
  // The archive's size bounds the compressed size and the offset as well, so these two tests cover
  // the 32-bit values written below.
  if (current_.size > MAX_ZIP_VALUE || archive_.size() > MAX_ZIP_VALUE) fail_too_large();
  set32(archive_, current_.offset + LOCAL_CRC_AT, current_.crc);
  set32(archive_, current_.offset + LOCAL_CRC_AT + 4, current_.compressed);
  set32(archive_, current_.offset + LOCAL_CRC_AT + 8, current_.size);

  put32(directory_, 0x02014B50);
  put16(directory_, ZIP_VERSION);  // made by
  put16(directory_, ZIP_VERSION);  // needed
  put16(directory_, 0);
  put16(directory_, DEFLATE);
  put16(directory_, DOS_TIME);
  put16(directory_, DOS_DATE);
  put32(directory_, current_.crc);
  put32(directory_, current_.compressed);
  put32(directory_, current_.size);
  put16(directory_, current_.name.size());
  put16(directory_, 0);  // extra field
  put16(directory_, 0);  // comment
  put16(directory_, 0);  // disk
  put16(directory_, 0);  // internal attributes
  put32(directory_, 0);  // external attributes
  put32(directory_, current_.offset);
  directory_.append(current_.name);
  ++entries_;
}

void ZipWriter::add(std::string_view name, std::string_view content) {
  begin(name);
  write(content);
  end();
}

std::string ZipWriter::finish() {
  const std::size_t directory_at = archive_.size();
  // The end record counts entries in 16 bits, so 65535 is the most.
  if (directory_at + directory_.size() > MAX_ZIP_VALUE || entries_ > 0xFFFF) fail_too_large();
  archive_.append(directory_);
  put32(archive_, 0x06054B50);
  put16(archive_, 0);  // this disk
  put16(archive_, 0);  // the directory's disk
  put16(archive_, entries_);
  put16(archive_, entries_);
  put32(archive_, directory_.size());
  put32(archive_, directory_at);
  put16(archive_, 0);  // comment
  // Gives the buffer away without a copy; the writer is not meant to be used afterwards.
  return std::move(archive_);
}

}  // namespace gamdok::excel
