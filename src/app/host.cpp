/*
 * Makes printing fail for hosts that do not override it.
 */
#include "app/host.h"

#include <stdexcept>

namespace gamdok {

// Throws because false would mean the user cancelled.
bool Host::print_page(PaperOrientation) { throw std::runtime_error("인쇄는 프로그램 창에서만 할 수 있습니다."); }

std::string Host::page_pdf(PaperOrientation) { throw std::runtime_error("PDF는 프로그램 창에서만 만들 수 있습니다."); }

}  // namespace gamdok
