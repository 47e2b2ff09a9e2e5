/*
 * Gives tests two views of a finished workbook and a way to build one by hand. For reading,
 * read_sheet collects cells that texts turns into JSON for comparison, while openpyxl_dump returns
 * the other library's view as JSON. For building, workbook_parts makes the XML, part lets a test
 * alter a piece of it, zip_bytes packs the pieces in memory and write_bytes puts the archive on
 * disk.
 */
#include "excel_support.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <zip.h>

#include "excel/xlsx_reader.h"
#include "python_json.h"

namespace gamdok::test {

std::vector<std::vector<excel::CellValue>> read_sheet(const std::filesystem::path& path, std::size_t index,
                                                      std::size_t columns) {
  excel::XlsxReader reader(path);
  std::vector<std::vector<excel::CellValue>> rows;
  reader.read_rows(index, columns, [&](std::int64_t row, const std::vector<excel::CellValue>& cells) {
    // Row numbers start at 1 and may have gaps: if the first call is for row 3, the list grows to
    // three and the first two stay empty vectors, so an index always matches its row number less
    // 1.
    if (rows.size() < static_cast<std::size_t>(row)) rows.resize(static_cast<std::size_t>(row));
    rows[static_cast<std::size_t>(row) - 1] = cells;
  });
  return rows;
}

json texts(const std::vector<std::vector<excel::CellValue>>& rows, std::size_t first) {
  json out = json::array();
  // `first` must be at least 1, because 0 would wrap around in the unsigned subtraction. A start
  // past the last row gives an empty list.
  for (std::size_t r = first - 1; r < rows.size(); ++r) {
    json row = json::array();
    for (const excel::CellValue& cell : rows[r]) row.push_back(cell.text);
    out.push_back(row);
  }
  return out;
}

json openpyxl_dump(const std::filesystem::path& path) {
  return python_json("excel_openpyxl_dump.py", {path.string()});
}

std::string zip_bytes(const std::vector<Part>& parts, const char* password) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  // The archive takes over the source, and zip_close releases it. This extra reference keeps the
  // buffer alive so that the finished bytes can be read afterwards; zip_source_free gives it back.
  zip_source_keep(source);
  for (const Part& p : parts) {
    // The final 0 leaves ownership with `parts`. libzip reads the data only in zip_close, so the
    // contents must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, p.content.data(), p.content.size(), 0);
    zip_int64_t index = zip_file_add(archive, p.name.c_str(), data, ZIP_FL_ENC_UTF_8);
    if (index < 0) throw std::runtime_error("zip_file_add");
    if (password != nullptr)
      zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password);
  }
  if (zip_close(archive) < 0) throw std::runtime_error("zip_close");
  zip_stat_t stat;
  zip_source_stat(source, &stat);
  std::string bytes(stat.size, '\0');
  zip_source_open(source);
  zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  zip_source_free(source);
  return bytes;
}

std::vector<Part> workbook_parts(const std::vector<std::string>& sheets, const std::string& strings,
                                 const std::string& styles, const std::string& workbook_extra) {
  const std::string main = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
  const std::string office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";

  // `book` and `rels` grow together, and the same rIdN in both ties a sheet to its file. They
  // become parts only at the end, when the closing tags can be added. The ids rIdS and rIdY cannot
  // clash with numbered ones.
  std::string book = "<workbook " + main + " xmlns:r=\"" + office + "\">" + workbook_extra + "<sheets>";
  std::string rels = "<Relationships xmlns=\"" + package + "\">";
  std::vector<Part> parts = {
      {"[Content_Types].xml", R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
      {"_rels/.rels", "<Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + office +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
  };
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    std::string n = std::to_string(i + 1);
    book += "<sheet name=\"Sheet" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
    rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + office + "/worksheet\" Target=\"worksheets/sheet" + n +
            ".xml\"/>";
    parts.push_back({"xl/worksheets/sheet" + n + ".xml",
                     "<worksheet " + main + "><sheetData>" + sheets[i] + "</sheetData></worksheet>"});
  }
  if (!strings.empty()) {
    rels += "<Relationship Id=\"rIdS\" Type=\"" + office + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    parts.push_back({"xl/sharedStrings.xml", "<sst " + main + ">" + strings + "</sst>"});
  }
  if (!styles.empty()) {
    rels += "<Relationship Id=\"rIdY\" Type=\"" + office + "/styles\" Target=\"styles.xml\"/>";
    parts.push_back({"xl/styles.xml", "<styleSheet " + main + ">" + styles + "</styleSheet>"});
  }
  parts.push_back({"xl/workbook.xml", book + "</sheets></workbook>"});
  parts.push_back({"xl/_rels/workbook.xml.rels", rels + "</Relationships>"});
  return parts;
}

// The reference points into the vector, so adding or removing parts can invalidate it. An unknown
// name throws, so a mistyped one cannot go unnoticed.
std::string& part(std::vector<Part>& parts, const std::string& name) {
  for (Part& p : parts) {
    if (p.name == name) return p.content;
  }
  throw std::runtime_error("no part " + name);
}

void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  // Binary mode matters on Windows, where text mode would put a CR before each LF byte and damage
  // a zip archive.
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace gamdok::test
