/*
 * Reads a workbook package by following its relationships: from the package to the workbook, and
 * from there to the sheets, styles and shared strings. The constructor loads all that the sheets
 * share, and read_rows then streams one worksheet through SheetHandler, which passes each finished
 * row to the sink. Handlers gather state from start, text and end events, so a cell's value is
 * worked out only when its element closes. Malformed content that matters to a value kept, and
 * text beyond the caps, ends in an exception with a Korean message.
 */
#include "excel/xlsx_reader.h"

#include <charconv>
#include <limits>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "excel/cell_ref.h"
#include "excel/cell_text.h"
#include "excel/styles.h"
#include "excel/unicode_text.h"
#include "excel/xml_stream.h"

namespace gamdok::excel {

namespace {

// Far beyond any real workbook; keeps a hostile sheet list small.
constexpr std::size_t MAX_SHEETS = 10000;

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The whole text has to be the number: "12" gives 12, while "", " 12", "+12", "12a" and a value
// too large for Number give nullopt. With an unsigned Number a minus sign fails as well.
template <typename Number>
std::optional<Number> parse_whole(std::string_view text) {
  Number value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The folder of a part with its final slash ("xl/" for "xl/workbook.xml"); ""
// for the package itself.
std::string folder_of(const std::string& part) {
  std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? "" : part.substr(0, slash + 1);
}

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for the
// package itself ("").
std::string relationships_of(const std::string& part) {
  std::string folder = folder_of(part);
  return folder + "_rels/" + part.substr(folder.size()) + ".rels";
}

// A target from the package root when it begins with "/", otherwise from the
// folder of the part that names it; "." and ".." segments are folded.
std::string resolve(const std::string& folder, std::string_view target) {
  // From the folder "xl/", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml",
  // "../media/a.png" becomes "media/a.png" and "/xl/styles.xml" becomes "xl/styles.xml".
  std::string joined =
      !target.empty() && target.front() == '/' ? std::string(target.substr(1)) : folder + std::string(target);
  std::vector<std::string> segments;
  std::size_t start = 0;
  while (start <= joined.size()) {
    std::size_t slash = joined.find('/', start);
    if (slash == std::string::npos) slash = joined.size();
    std::string segment = joined.substr(start, slash - start);
    if (segment == "..") {
      // A ".." with nothing left to drop is ignored, so the result cannot climb above the package
      // root.
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      // Empty segments are skipped as well, so doubled or trailing slashes do not reach the part
      // name.
      segments.push_back(std::move(segment));
    }
    start = slash + 1;
  }
  std::string path;
  for (const std::string& segment : segments) path += (path.empty() ? "" : "/") + segment;
  return path;
}

struct Relationship {
  std::string id;
  std::string type;
  std::string target;  // resolved to a part name
};

// Collects the relationships of one part and resolves each target against that part's folder, so
// later code can use the targets as part names.
class RelationshipsHandler : public XmlHandler {
 public:
  explicit RelationshipsHandler(std::string folder) : folder_(std::move(folder)) {}

  void start(std::string_view name, const XmlAttributes& attributes) override {
    if (name != "Relationship") return;
    const char* mode = attributes.find("TargetMode");
    const char* id = attributes.find("Id");
    const char* target = attributes.find("Target");
    // An external target is not a part of the package, and an entry without an id or a target
    // cannot be followed, so these are left out instead of failing the read.
    if (id == nullptr || target == nullptr || (mode != nullptr && std::string_view(mode) == "External")) return;
    const char* type = attributes.find("Type");
    relationships.push_back({id, type == nullptr ? "" : type, resolve(folder_, target)});
  }
  void end(std::string_view) override {}
  void text(std::string_view) override {}

  std::vector<Relationship> relationships;

 private:
  std::string folder_;
};

// The relationships of `part` in document order; none when it has no
// relationships part.
std::vector<Relationship> read_relationships(ZipPackage& package, const std::string& part) {
  std::string name = relationships_of(part);
  if (!package.contains(name)) return {};
  RelationshipsHandler handler(folder_of(part));
  parse_part(package, name, handler);
  // The vector is a member of the handler and not a local variable, so without std::move it would
  // be copied.
  return std::move(handler.relationships);
}

// The first relationship whose type ends in `/kind`, e.g. "/styles".
const Relationship* first_of_kind(const std::vector<Relationship>& relationships, std::string_view kind) {
  // Only the end of the type is compared because the transitional and strict forms of the format
  // use different prefixes. The pointer returned points into `relationships`, so that vector must
  // outlive it and stay unchanged.
  for (const Relationship& relationship : relationships) {
    if (ends_with(relationship.type, kind)) return &relationship;
  }
  return nullptr;
}

// Collects the sheets in workbook order, the active tab and the date system. A missing attribute
// becomes an empty string, so an incomplete sheet entry still keeps its place in the list.
class WorkbookHandler : public XmlHandler {
 public:
  struct Sheet {
    std::string name;
    std::string relationship;
  };

  void start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "sheet") {
      // The test comes before the insertion, so the list can reach MAX_SHEETS and the next entry
      // throws.
      if (sheets.size() == MAX_SHEETS) throw std::runtime_error("엑셀 파일의 시트가 너무 많습니다.");
      const char* sheet_name = attributes.find("name");
      const char* id = attributes.find("id");
      sheets.push_back({sheet_name == nullptr ? "" : sheet_name, id == nullptr ? "" : id});
    } else if (name == "workbookView" && !seen_view_) {
      // A workbook can have several views; the first one decides the active tab even when it has
      // no activeTab. An unreadable number counts as 0, and the range is checked later, in the
      // XlsxReader constructor.
      seen_view_ = true;
      const char* tab = attributes.find("activeTab");
      if (tab != nullptr) active = parse_whole<std::size_t>(tab).value_or(0);
    } else if (name == "workbookPr") {
      const char* flag = attributes.find("date1904");
      date1904 = flag != nullptr && (std::string_view(flag) == "1" || std::string_view(flag) == "true");
    }
  }
  void end(std::string_view) override {}
  void text(std::string_view) override {}

  std::vector<Sheet> sheets;
  std::size_t active = 0;
  bool date1904 = false;

 private:
  bool seen_view_ = false;
};

// Keeps the state of the row and cell being read. A row starts as `columns_` empty cells, each
// cell that closes fills its slot, and the closing row goes to the sink. Most constructor
// arguments are held by reference, so the handler must not outlive them; read_rows uses it for a
// single parse.
class SheetHandler : public XmlHandler {
 public:
  SheetHandler(const std::string& sheet_name, const SharedStrings& strings, const std::vector<bool>& date_styles,
               bool date1904, const ReadLimits& limits, std::size_t columns, const RowSink& sink)
      : sheet_name_(sheet_name),
        strings_(strings),
        date_styles_(date_styles),
        date1904_(date1904),
        limits_(limits),
        columns_(columns),
        sink_(sink) {}

  void start(std::string_view name, const XmlAttributes& attributes) override {
    if (name == "row") {
      // A row without a number follows the one before it. Rows that the sheet leaves out produce
      // no sink call, so the numbers a sink sees can jump.
      start_row(attributes.find("r"));
    } else if (name == "c" && in_row_) {
      start_cell(attributes);
    } else if (!in_cell_) {
      return;
    } else if (name == "v") {
      in_value_ = true;
    } else if (name == "is") {
      in_inline_ = has_inline_ = true;
    } else if (name == "rPh") {
      // Phonetic runs hold reading aids for the text and have a t element of their own. While the
      // depth is above 0 such a t is not collected, so the aid does not mix with the cell's text.
      ++phonetic_depth_;
    } else if (name == "t" && in_inline_ && phonetic_depth_ == 0) {
      in_inline_text_ = true;
    }
  }

  void end(std::string_view name) override {
    if (name == "row" && in_row_) {
      in_row_ = false;
      // The next row refills `cells_`, so its contents belong to this row only during the call.
      sink_(row_, cells_);
    } else if (name == "c" && in_cell_) {
      in_cell_ = false;
      // Cells right of the requested columns are dropped before cell_value runs, so their contents
      // are neither checked nor counted towards the text cap. If two cells name the same column,
      // the later one wins.
      if (column_ <= columns_) cells_[column_ - 1] = cell_value();
    } else if (name == "v") {
      in_value_ = false;
    } else if (name == "t") {
      in_inline_text_ = false;
    } else if (name == "rPh") {
      --phonetic_depth_;
    } else if (name == "is") {
      in_inline_ = false;
    }
  }

  void text(std::string_view data) override {
    // Appending keeps a value whole when it arrives in several pieces. Text in other elements,
    // such as a formula, matches neither flag and is dropped.
    if (in_value_) {
      value_ += data;
    } else if (in_inline_text_) {
      inline_text_ += data;
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("엑셀 시트 '" + sheet_name_ + "'의 " + what + "이(가) 올바르지 않습니다.");
  }

  void start_row(const char* ref) {
    // A missing reference means the next number, starting at 1 since `row_` is 0 at first. A
    // reference that is present has to be a whole number of at least 1, or the read fails.
    std::optional<std::int64_t> number = ref == nullptr ? std::optional(row_ + 1) : parse_whole<std::int64_t>(ref);
    if (!number || *number < 1) fail("행 번호 '" + std::string(ref == nullptr ? "" : ref) + "'");
    row_ = *number;
    in_row_ = true;
    cells_.assign(columns_, CellValue());
    // Starting at 0 puts a first cell without a reference in column 1.
    column_ = 0;
  }

  void start_cell(const XmlAttributes& attributes) {
    const char* ref = attributes.find("r");
    if (ref == nullptr) {
      ++column_;  // a cell without a reference follows the one before it
    } else {
      std::optional<CellPosition> position = parse_cell_ref(ref);
      if (!position) fail("셀 위치 '" + std::string(ref) + "'");
      // Later cells without a reference count on from here: after a cell at C5, the next one
      // without a reference is in column 4.
      column_ = position->column;
    }
    const char* type = attributes.find("t");
    // A cell without a type is numeric by the format's default.
    type_ = type == nullptr ? "n" : type;
    const char* style = attributes.find("s");
    // A missing or unreadable style counts as style 0. An index beyond the known styles is treated
    // as no date style, so the cell stays a number.
    std::size_t index = style == nullptr ? 0 : parse_whole<std::size_t>(style).value_or(0);
    is_date_style_ = index < date_styles_.size() && date_styles_[index];
    // The buffers and has_inline_ still hold what the previous cell left, so they are reset before
    // this cell's elements arrive.
    value_.clear();
    inline_text_.clear();
    in_cell_ = true;
    has_inline_ = false;
  }

  // A copy of the text of a kept cell, once it is known to fit the caps.
  std::string kept_text(std::string_view text) {
    // Bytes are at least as many as code points, so the slower count runs only for texts whose
    // byte size already exceeds the cap.
    if (text.size() > limits_.cell_chars && code_points(text) > limits_.cell_chars) {
      throw std::runtime_error("엑셀 시트 '" + sheet_name_ + "'의 " + place() + " 셀 텍스트가 너무 깁니다. 셀 하나에 " +
                               std::to_string(limits_.cell_chars) + "자까지 읽을 수 있습니다.");
    }
    // The total runs over the whole sheet and counts each use of a shared string: one of 1000
    // bytes used by 500 cells adds 500000. This bounds the text copied out, which can be far
    // larger than the file's own.
    kept_bytes_ += text.size();
    if (kept_bytes_ > limits_.sheet_text_bytes) {
      throw std::runtime_error("엑셀 시트 '" + sheet_name_ + "'의 텍스트가 너무 많습니다. 한 시트에서 모두 " +
                               megabytes(limits_.sheet_text_bytes) + "까지 읽을 수 있습니다.");
    }
    return std::string(text);
  }

  CellValue cell_value() {
    CellValue cell;
    // An inline string is decided by its element, so an empty one is a text cell with empty text.
    // Without an `is` element the cell falls through to the value checks below.
    if (type_ == "inlineStr" && has_inline_) {
      cell.kind = CellKind::text;
      cell.text = kept_text(unescape_cell_text(inline_text_));
      return cell;
    }
    // No cached value, or an empty one (<v></v>, as some programs write every
    // formula): an empty cell, whatever its type says.
    if (value_.empty()) return cell;
    if (type_ == "n") {
      std::optional<StoredNumber> number = read_number(value_);
      if (!number) fail(place() + " 셀의 숫자 '" + value_ + "'");
      cell.number = number->value;
      // Only a date style makes a number a date, and if no date text results the cell stays a
      // number. `number` keeps the serial value in both cases.
      std::optional<std::string> date = is_date_style_ ? serial_date_text(number->value, date1904_) : std::nullopt;
      cell.kind = date ? CellKind::date : CellKind::number;
      cell.text = date ? std::move(*date) : std::move(number->text);
    } else if (type_ == "s") {
      std::optional<std::size_t> index = parse_whole<std::size_t>(value_);
      // The index comes from the file, so it is checked against the table before it is used.
      if (!index || *index >= strings_.size()) fail(place() + " 셀의 공유 문자열 번호 '" + value_ + "'");
      cell.kind = CellKind::text;
      cell.text = kept_text(strings_[*index]);
    } else if (type_ == "str" || type_ == "inlineStr") {
      cell.kind = CellKind::text;
      cell.text = kept_text(unescape_cell_text(value_));
    } else if (type_ == "b") {
      if (value_ != "0" && value_ != "1") fail(place() + " 셀의 논리값 '" + value_ + "'");
      cell.kind = CellKind::boolean;
      cell.text = value_ == "1" ? "TRUE" : "FALSE";
    } else if (type_ == "e") {
      cell.kind = CellKind::error;
      cell.text = kept_text(value_);
    } else if (type_ == "d") {
      cell.kind = CellKind::date;
      // Text that iso_date_text cannot convert is kept as it was written.
      cell.text = kept_text(iso_date_text(value_).value_or(value_));
      // There is no serial number for this form of date. NaN is not equal to 0, so is_empty does
      // not take the date for an empty cell, as it would with a number of 0.
      cell.number = std::numeric_limits<double>::quiet_NaN();
    } else {
      fail(place() + " 셀의 형식 '" + type_ + "'");
    }
    return cell;
  }

  std::string place() const { return cell_ref(static_cast<std::size_t>(row_), column_); }

  const std::string& sheet_name_;
  const SharedStrings& strings_;
  const std::vector<bool>& date_styles_;
  const bool date1904_;
  const ReadLimits& limits_;
  const std::size_t columns_;
  const RowSink& sink_;

  std::int64_t row_ = 0;
  std::uint64_t kept_bytes_ = 0;
  std::vector<CellValue> cells_;
  std::size_t column_ = 0;
  std::string type_;
  bool is_date_style_ = false;
  std::string value_;
  std::string inline_text_;
  bool in_row_ = false;
  bool in_cell_ = false;
  bool in_value_ = false;
  bool in_inline_ = false;
  bool has_inline_ = false;
  bool in_inline_text_ = false;
  int phonetic_depth_ = 0;
};

}  // namespace

// Counts blank-like values as empty along with missing ones: the text "", the number 0, a date
// with serial 0 and FALSE. An error is never empty.
bool CellValue::is_empty() const {
  switch (kind) {
    case CellKind::empty:
      return true;
    case CellKind::text:
      return text.empty();
    case CellKind::number:
    case CellKind::date:
      return number == 0;
    case CellKind::boolean:
      return text == "FALSE";
    case CellKind::error:
      return false;
  }
  return false;
}

// The order matters: the package's relationships lead to the workbook, and the workbook's own
// relationships then lead to its sheets, styles and strings.
XlsxReader::XlsxReader(const std::filesystem::path& path, const ReadLimits& limits)
    : limits_(limits), package_(path, limits) {
  const std::vector<Relationship> package_relationships = read_relationships(package_, "");
  const Relationship* document = first_of_kind(package_relationships, "/officeDocument");
  // Without a relationship to follow, the customary name of the workbook part is tried.
  const std::string workbook = document != nullptr ? document->target : "xl/workbook.xml";

  WorkbookHandler book;
  parse_part(package_, workbook, book);
  if (book.sheets.empty()) throw std::runtime_error("엑셀 파일에 시트가 없습니다.");
  // An active tab beyond the list, such as 7 among 3 sheets, falls back to the first sheet.
  active_ = book.active < book.sheets.size() ? book.active : 0;
  date1904_ = book.date1904;

  const std::vector<Relationship> relationships = read_relationships(package_, workbook);
  std::unordered_map<std::string_view, const Relationship*> by_id;
  // The keys are views of the ids in `relationships`, so that vector must not change while the map
  // is in use. With a repeated id, emplace keeps the first entry.
  for (const Relationship& relationship : relationships) by_id.emplace(relationship.id, &relationship);
  for (WorkbookHandler::Sheet& sheet : book.sheets) {
    auto it = by_id.find(sheet.relationship);
    bool found = it != by_id.end();
    // A sheet whose relationship is missing is kept with an empty part, so indexes still match the
    // workbook's order. It raises an error only when its rows are asked for.
    sheets_.push_back(
        {std::move(sheet.name), found ? it->second->target : "", found && ends_with(it->second->type, "/worksheet")});
  }
  // Without a stylesheet `date_styles_` stays as it was, and the package's numbers are read
  // without date styles from the file.
  if (const Relationship* styles = first_of_kind(relationships, "/styles")) {
    date_styles_ = read_date_styles(package_, styles->target);
  }
  if (const Relationship* strings = first_of_kind(relationships, "/sharedStrings")) {
    strings_ = SharedStrings(package_, strings->target);
  }
}

std::vector<std::string> XlsxReader::sheet_names() const {
  std::vector<std::string> names;
  for (const SheetEntry& sheet : sheets_) names.push_back(sheet.name);
  return names;
}

void XlsxReader::read_rows(std::size_t index, std::size_t columns, const RowSink& sink) {
  // An index outside the list throws std::out_of_range from at().
  const SheetEntry& sheet = sheets_.at(index);
  if (sheet.part.empty()) throw std::runtime_error("엑셀 파일에서 시트 '" + sheet.name + "'을(를) 찾을 수 없습니다.");
  if (!sheet.is_worksheet) throw std::runtime_error("시트 '" + sheet.name + "'은(는) 값을 담은 워크시트가 아닙니다.");
  // Each call parses the part from its start with a new handler, so the text total begins at zero
  // again. Rows go out during the parse, so the sink may already have received some when a later
  // cell makes it throw.
  SheetHandler handler(sheet.name, strings_, date_styles_, date1904_, limits_, columns, sink);
  parse_part(package_, sheet.part, handler);
}

}  // namespace gamdok::excel
