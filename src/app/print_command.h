// gamdok --print-pdf KIND DOC OUT.pdf: a printout of a document file as a
// PDF, for scripts and tests, drawn by the same pages as in the window but
// with no window shown.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace gamdok {

inline constexpr char PRINT_PDF_SWITCH[] = "--print-pdf";

// Runs the command with `args`, the arguments after the switch: KIND
// (print_kinds.h), the document file, the PDF file to write (atomically).
// Requires the QApplication, on a platform that needs no screen. Returns 0
// on success; otherwise writes a Korean message to `errors` and returns 1.
int print_pdf(const std::vector<std::string>& args, std::ostream& errors);

}  // namespace gamdok
