#include "excel/package_fix.h"

#include <deque>
#include <fstream>
#include <stdexcept>

#include <zip.h>

#include "excel/temporary_path.h"

namespace gamdok::excel {

namespace fs = std::filesystem;

namespace {

// zlib's own default, where libzip's default for deflate is its slowest level.
constexpr zip_uint32_t DEFLATE_LEVEL = 6;

[[noreturn]] void fail(const std::string& detail) {
  throw std::runtime_error("엑셀 파일을 마무리하지 못했습니다: " + detail);
}

// Owners that release what a failure leaves behind. The source is declared
// first so that it outlives the archive that holds a reference to it.
struct SourceOwner {
  zip_source_t* source;
  ~SourceOwner() { zip_source_free(source); }
};
struct ArchiveOwner {
  zip_t* archive;
  ~ArchiveOwner() {
    if (archive != nullptr) zip_discard(archive);
  }
};

std::string read_entry(zip_t* archive, zip_uint64_t index) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive, index, 0, &stat) < 0) fail("시트를 찾을 수 없습니다.");
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (file == nullptr) fail("시트를 열 수 없습니다.");
  std::string text(stat.size, '\0');
  zip_int64_t read = zip_fread(file, text.data(), text.size());
  zip_fclose(file);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) fail("시트를 읽을 수 없습니다.");
  return text;
}

std::string source_bytes(zip_source_t* source) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(source, &stat) < 0 || zip_source_open(source) < 0) fail("압축 파일을 읽을 수 없습니다.");
  std::string bytes(stat.size, '\0');
  zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) fail("압축 파일을 읽을 수 없습니다.");
  return bytes;
}

// The range of `element` in `xml`: "<name>...</name>" or "<name/>".
struct Range {
  std::size_t begin, end;
};
Range element_range(const std::string& xml, const std::string& name) {
  std::size_t begin = xml.find("<" + name);
  if (begin == std::string::npos) fail("시트에 " + name + "이(가) 없습니다.");
  const std::string empty = "<" + name + "/>";
  if (xml.compare(begin, empty.size(), empty) == 0) return {begin, begin + empty.size()};
  const std::string close = "</" + name + ">";
  std::size_t end = xml.find(close, begin);
  if (end == std::string::npos) fail("시트의 " + name + "이(가) 닫히지 않았습니다.");
  return {begin, end + close.size()};
}

// N for the part "xl/worksheets/sheetN.xml" with N from 1 to `sheets`; 0 for
// any other part.
std::size_t worksheet_number(const std::string& name, std::size_t sheets) {
  for (std::size_t n = 1; n <= sheets; ++n) {
    if (name == "xl/worksheets/sheet" + std::to_string(n) + ".xml") return n;
  }
  return 0;
}

// Writes the worksheet: the frame libxlsxwriter wrote, with our <cols> and
// rows in it.
void write_worksheet(const std::string& frame, const Sheet& sheet, const CellStyles& styles, const fs::path& path) {
  Range data = element_range(frame, "sheetData");
  // libxlsxwriter writes no <cols> for a sheet without widths.
  Range cols = sheet.widths.empty() ? Range{data.begin, data.begin} : element_range(frame, "cols");
  if (cols.end > data.begin) fail("시트의 열 너비가 시트 데이터 뒤에 있습니다.");
  std::ofstream out(path, std::ios::binary);
  out << std::string_view(frame).substr(0, cols.begin) << (sheet.widths.empty() ? "" : columns_xml(sheet.widths))
      << std::string_view(frame).substr(cols.end, data.begin - cols.end) << "<sheetData>";
  write_rows_xml(sheet, styles, out);
  out << "</sheetData>" << std::string_view(frame).substr(data.end);
  out.close();
  if (!out) fail("임시 파일을 쓸 수 없습니다: " + path.string());
}

// A libzip source that reads a whole file, opened through std::filesystem so
// that any file name works on every platform.
class FileSource {
 public:
  explicit FileSource(fs::path path) : path_(std::move(path)) { zip_error_init(&error_); }
  ~FileSource() { zip_error_fini(&error_); }

  static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<FileSource*>(state)->handle(data, length, command);
  }

 private:
  zip_int64_t handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        file_.open(path_, std::ios::binary);
        return file_ ? 0 : refuse(ZIP_ER_OPEN);
      case ZIP_SOURCE_READ:
        file_.read(static_cast<char*>(data), static_cast<std::streamsize>(length));
        return file_ || file_.eof() ? static_cast<zip_int64_t>(file_.gcount()) : refuse(ZIP_ER_READ);
      case ZIP_SOURCE_CLOSE:
        file_.close();
        return 0;
      case ZIP_SOURCE_STAT: {
        std::error_code error;
        std::uintmax_t size = fs::file_size(path_, error);
        if (error) return refuse(ZIP_ER_READ);
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error_, data, length);
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default:
        return refuse(ZIP_ER_OPNOTSUPP);
    }
  }

  zip_int64_t refuse(int code) {
    zip_error_set(&error_, code, 0);
    return -1;
  }

  fs::path path_;
  std::ifstream file_;
  zip_error_t error_;
};

}  // namespace

std::string fix_package(std::string_view package, const std::vector<Sheet>& sheets,
                        const std::vector<CellStyles>& styles, const fs::path& scratch_folder) {
  zip_error_t error;
  zip_error_init(&error);
  SourceOwner frames_source{zip_source_buffer_create(package.data(), package.size(), 0, &error)};
  SourceOwner output{zip_source_buffer_create(nullptr, 0, 0, &error)};
  if (frames_source.source == nullptr || output.source == nullptr) fail("메모리가 부족합니다.");
  // Each archive takes one reference; the kept ones outlive the archives, and
  // let the new package be read from its source after zip_close.
  zip_source_keep(frames_source.source);
  zip_source_keep(output.source);
  // zip_close reads the new parts, and zip_discard frees their sources, so
  // the frames, the files and their readers outlive the archive.
  std::deque<TemporaryPath> files;
  std::deque<FileSource> readers;
  ArchiveOwner frames{zip_open_from_source(frames_source.source, ZIP_RDONLY, &error)};
  if (frames.archive == nullptr) zip_source_free(frames_source.source);
  ArchiveOwner archive{zip_open_from_source(output.source, ZIP_TRUNCATE, &error)};
  if (archive.archive == nullptr) zip_source_free(output.source);
  if (frames.archive == nullptr || archive.archive == nullptr) fail("압축 파일을 열 수 없습니다.");

  // A new archive rather than the frames' own: libzip keeps a replaced part
  // at the method it had and drops the level asked for, using its slowest.
  // The frames' other parts go over as they are, still deflated.
  std::size_t sheets_seen = 0;
  for (zip_int64_t i = 0, count = zip_get_num_entries(frames.archive, 0); i < count; ++i) {
    const auto entry = static_cast<zip_uint64_t>(i);
    const char* entry_name = zip_get_name(frames.archive, entry, 0);
    if (entry_name == nullptr) fail("압축 파일의 항목을 읽을 수 없습니다.");
    const std::string name = entry_name;
    const std::size_t sheet = worksheet_number(name, sheets.size());
    zip_source_t* part = nullptr;
    if (sheet == 0) {
      part = zip_source_zip(archive.archive, frames.archive, entry, ZIP_FL_COMPRESSED, 0, 0);
    } else {
      ++sheets_seen;
      files.emplace_back(scratch_folder, ".xml");
      write_worksheet(read_entry(frames.archive, entry), sheets[sheet - 1], styles[sheet - 1], files.back().path());
      readers.emplace_back(files.back().path());
      part = zip_source_function(archive.archive, FileSource::callback, &readers.back());
    }
    if (part == nullptr) fail("메모리가 부족합니다.");
    zip_int64_t index = zip_file_add(archive.archive, name.c_str(), part, 0);
    if (index < 0) {
      zip_source_free(part);
      fail(name + "을(를) 넣을 수 없습니다.");
    }
    if (sheet != 0 && zip_set_file_compression(archive.archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE,
                                               DEFLATE_LEVEL) < 0) {
      fail(name + "의 압축 방식을 정할 수 없습니다.");
    }
  }
  if (sheets_seen != sheets.size()) fail("시트가 모두 있지 않습니다.");
  if (zip_close(archive.archive) < 0) fail("압축 파일을 쓸 수 없습니다.");
  archive.archive = nullptr;
  return source_bytes(output.source);
}

}  // namespace gamdok::excel
