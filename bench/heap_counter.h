// Counts the bytes this program holds through operator new and delete, which
// heap_counter.cpp replaces. What the C libraries allocate with malloc
// (libzip, zlib, libxlsxwriter) is not counted.
#pragma once

#include <cstddef>

namespace gamdok::heap {

// Counts the peak from the bytes in use now.
void reset_peak();

// The largest rise of the bytes in use since reset_peak.
std::size_t peak_above_start();

}  // namespace gamdok::heap
