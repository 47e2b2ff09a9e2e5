#include "excel/package_fix.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <unordered_map>

#include <pugixml.hpp>
#include <zip.h>

#include "excel/cell_ref.h"

namespace gamdok::excel {

namespace {

[[noreturn]] void fail(const std::string& detail) {
  throw std::runtime_error("엑셀 파일을 마무리하지 못했습니다: " + detail);
}

std::string shortest_text(double x) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, x);
  return std::string(buffer, result.ptr);
}

// "%.16G" prints a whole number below 10^15 exactly and without a decimal
// separator, whatever the locale.
bool printed_exactly(double x) { return x == std::trunc(x) && std::fabs(x) < 1e15; }

class StringWriter : public pugi::xml_writer {
 public:
  void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
  std::string text;
};

void set(pugi::xml_node node, const char* name, const std::string& value) {
  node.append_attribute(name).set_value(value.c_str());
}

void write_widths(pugi::xml_node worksheet, const std::vector<double>& widths) {
  pugi::xml_node cols = worksheet.child("cols");
  if (!cols) fail("열 너비가 없습니다.");
  while (pugi::xml_node col = cols.first_child()) cols.remove_child(col);
  for (std::size_t first = 0; first < widths.size();) {
    std::size_t last = first;
    while (last + 1 < widths.size() && widths[last + 1] == widths[first]) ++last;
    pugi::xml_node col = cols.append_child("col");
    set(col, "min", std::to_string(first + 1));
    set(col, "max", std::to_string(last + 1));
    set(col, "width", shortest_text(widths[first]));
    set(col, "customWidth", "1");
    first = last + 1;
  }
}

void write_numbers(pugi::xml_node worksheet, const Sheet& sheet) {
  std::unordered_map<std::string, double> exact;
  for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
    for (std::size_t c = 0; c < sheet.rows[r].size(); ++c) {
      const double* number = std::get_if<double>(&sheet.rows[r][c]);
      if (number != nullptr && !printed_exactly(*number)) exact[cell_ref(r + 1, c + 1)] = *number;
    }
  }
  if (exact.empty()) return;
  for (pugi::xml_node row : worksheet.child("sheetData").children("row")) {
    for (pugi::xml_node cell : row.children("c")) {
      auto it = exact.find(cell.attribute("r").value());
      if (it != exact.end()) cell.child("v").text().set(shortest_text(it->second).c_str());
    }
  }
}

std::string fix_sheet(const std::string& xml, const Sheet& sheet) {
  pugi::xml_document document;
  if (!document.load_buffer(xml.data(), xml.size(),
                            pugi::parse_default | pugi::parse_declaration | pugi::parse_ws_pcdata)) {
    fail("시트 XML을 읽을 수 없습니다.");
  }
  pugi::xml_node worksheet = document.child("worksheet");
  if (!sheet.widths.empty()) write_widths(worksheet, sheet.widths);
  write_numbers(worksheet, sheet);
  StringWriter writer;
  document.save(writer, "", pugi::format_raw, pugi::encoding_utf8);
  return std::move(writer.text);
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

}  // namespace

std::string fix_package(std::string_view package, const std::vector<Sheet>& sheets) {
  zip_error_t error;
  zip_error_init(&error);
  SourceOwner source{zip_source_buffer_create(package.data(), package.size(), 0, &error)};
  if (source.source == nullptr) fail("메모리가 부족합니다.");
  // The archive takes one reference; the kept one lets the rewritten bytes
  // be read from the source after zip_close.
  zip_source_keep(source.source);
  ArchiveOwner archive{zip_open_from_source(source.source, 0, &error)};
  if (archive.archive == nullptr) {
    zip_source_free(source.source);
    fail("압축 파일을 열 수 없습니다.");
  }

  // zip_close reads the new parts, so they live until then.
  std::vector<std::string> parts;
  parts.reserve(sheets.size());
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    std::string name = "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml";
    zip_int64_t index = zip_name_locate(archive.archive, name.c_str(), 0);
    if (index < 0) fail(name + "이(가) 없습니다.");
    parts.push_back(fix_sheet(read_entry(archive.archive, static_cast<zip_uint64_t>(index)), sheets[i]));
    zip_source_t* part = zip_source_buffer(archive.archive, parts.back().data(), parts.back().size(), 0);
    if (part == nullptr) fail("메모리가 부족합니다.");
    if (zip_file_replace(archive.archive, static_cast<zip_uint64_t>(index), part, 0) < 0) {
      zip_source_free(part);
      fail(name + "을(를) 바꿀 수 없습니다.");
    }
  }
  if (zip_close(archive.archive) < 0) fail("압축 파일을 쓸 수 없습니다.");
  archive.archive = nullptr;
  return source_bytes(source.source);
}

}  // namespace gamdok::excel
