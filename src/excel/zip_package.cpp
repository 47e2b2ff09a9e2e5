/*
 * Loads a workbook file into memory, opens a libzip archive over that buffer and inflates single
 * parts to a sink. The constructor sorts out compound files before libzip sees them, so that they
 * get messages of their own. The archive reads straight from bytes_, which therefore must stay
 * unchanged as long as archive_ is open. inflated_ runs on across calls of read, so a part read
 * twice counts twice.
 */
#include "excel/zip_package.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <zip.h>

#include "document/file_io.h"

namespace gamdok::excel {

namespace fs = std::filesystem;

namespace {

// Old binary workbooks and encrypted new ones are both compound files.
constexpr std::string_view COMPOUND_FILE_SIGNATURE = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
// An encrypted workbook keeps its package in this stream (name in UTF-16LE).
constexpr std::u16string_view ENCRYPTED_STREAM = u"EncryptedPackage";

constexpr std::size_t CHUNK_BYTES = 64 * 1024;

// Builds the UTF-16LE bytes by putting a zero after each character, which works because the name
// is plain ASCII: "En" becomes 45 00 6E 00. The whole file is searched for them; the compound
// file's own directory is not parsed.
bool holds_encrypted_stream(std::string_view bytes) {
  std::string name;
  for (char16_t c : ENCRYPTED_STREAM) {
    name += static_cast<char>(c);
    name += '\0';
  }
  return bytes.find(name) != std::string_view::npos;
}

std::string read_capped(const fs::path& path, std::uint64_t cap) {
  auto refuse = [&] {
    throw std::runtime_error("파일이 너무 큽니다. 명단 엑셀 파일은 " + megabytes(cap) + "까지 읽을 수 있습니다.");
  };
  std::error_code error;
  // Refuses a large file before it is loaded. If the size cannot be found out, this check is
  // passed over and the one after reading still applies the cap.
  std::uintmax_t size = fs::file_size(path, error);
  if (!error && size > cap) refuse();
  std::string bytes = read_file(path);
  // The file may have grown between the two looks.
  if (bytes.size() > cap) refuse();
  return bytes;
}

[[noreturn]] void fail_not_workbook() {
  throw std::runtime_error("엑셀 통합 문서(.xlsx) 형식이 아니거나 손상된 파일입니다.");
}

// Picks the message by libzip's error code. A zip can encrypt single parts, which is why passwords
// turn up here as well as in the constructor.
[[noreturn]] void fail_part(std::string_view name, int zip_error) {
  const std::string part(name);
  switch (zip_error) {
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
    case ZIP_ER_ENCRNOTSUPP:
      throw std::runtime_error("암호로 보호된 엑셀 파일은 읽을 수 없습니다 (" + part + ").");
    case ZIP_ER_COMPNOTSUPP:
      throw std::runtime_error("엑셀 파일의 '" + part + "'이(가) 지원하지 않는 방식으로 압축되어 있습니다.");
    default:
      throw std::runtime_error("엑셀 파일이 손상되어 '" + part + "'을(를) 읽을 수 없습니다.");
  }
}

struct FileCloser {
  void operator()(zip_file_t* file) const { zip_fclose(file); }
};

}  // namespace

// Integer division rounds down: 64 MiB gives "64MB", one and a half MiB "1MB".
std::string megabytes(std::uint64_t bytes) { return std::to_string(bytes / MEBIBYTE) + "MB"; }

ZipPackage::ZipPackage(const fs::path& path, const ReadLimits& limits)
    : limits_(limits), bytes_(read_capped(path, limits.file_bytes)) {
  // substr stops at the end of the data, so a file shorter than the signature simply compares
  // unequal.
  if (std::string_view(bytes_).substr(0, COMPOUND_FILE_SIGNATURE.size()) == COMPOUND_FILE_SIGNATURE) {
    if (holds_encrypted_stream(bytes_)) {
      throw std::runtime_error(
          "암호로 보호된 엑셀 파일은 읽을 수 없습니다. 엑셀에서 암호를 해제하고 저장한 뒤 다시 올려 주세요.");
    }
    throw std::runtime_error(
        "이전 형식(.xls)의 엑셀 파일은 읽을 수 없습니다. 엑셀에서 'Excel 통합 문서(*.xlsx)' 형식으로 다시 저장한 뒤 "
        "올려 "
        "주세요.");
  }
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays owned by bytes_.
  zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
  if (source != nullptr) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // A successful open takes over the source, and zip_discard frees it later; after a failed one
    // it still belongs to this code.
    if (archive_ == nullptr) zip_source_free(source);
  }
  zip_error_fini(&error);
  // A zero-length file opens as an empty archive; the destructor does not
  // run for a constructor that throws.
  if (archive_ != nullptr && zip_get_num_entries(archive_, 0) == 0) {
    zip_discard(std::exchange(archive_, nullptr));
  }
  if (archive_ == nullptr) fail_not_workbook();
}

ZipPackage::~ZipPackage() { zip_discard(archive_); }

bool ZipPackage::contains(std::string_view name) const {
  return zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE) >= 0;
}

void ZipPackage::read(std::string_view name, const std::function<void(std::string_view)>& sink) {
  zip_int64_t index = zip_name_locate(archive_, std::string(name).c_str(), ZIP_FL_NOCASE);
  if (index < 0) throw std::runtime_error("엑셀 파일에 '" + std::string(name) + "'이(가) 없습니다.");
  std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0));
  // Without an open file the error sits in the archive; once reading has begun it sits in the file
  // handle.
  if (file == nullptr) fail_part(name, zip_error_code_zip(zip_get_error(archive_)));

  std::array<char, CHUNK_BYTES> chunk;
  std::uint64_t part_bytes = 0;
  for (;;) {
    zip_int64_t read = zip_fread(file.get(), chunk.data(), chunk.size());
    if (read < 0) fail_part(name, zip_error_code_zip(zip_file_get_error(file.get())));
    if (read == 0) return;
    // Both counters grow before the sink is called, so the piece that crosses a cap is not handed
    // on. A part of exactly limits_.part_bytes still passes. Earlier pieces have already reached
    // the sink when a cap or a read error throws, so a caller must be ready to drop partial
    // results.
    part_bytes += static_cast<std::uint64_t>(read);
    inflated_ += static_cast<std::uint64_t>(read);
    if (part_bytes > limits_.part_bytes) {
      throw std::runtime_error("엑셀 파일의 '" + std::string(name) + "'이(가) 압축을 풀면 " +
                               megabytes(limits_.part_bytes) + "를 넘습니다. 손상되었거나 안전하지 않은 파일입니다.");
    }
    if (inflated_ > limits_.inflated_bytes) {
      throw std::runtime_error("엑셀 파일의 내용이 압축을 풀면 모두 " + megabytes(limits_.inflated_bytes) +
                               "를 넘습니다. 손상되었거나 안전하지 않은 파일입니다.");
    }
    sink(std::string_view(chunk.data(), static_cast<std::size_t>(read)));
  }
}

}  // namespace gamdok::excel
