// The questions the desktop start-up asks the operating system itself;
// every platform difference of the start-up is answered here.
#pragma once

namespace gamdok {

// Whether there is a graphics device to draw with. Where there is none,
// Chromium and Qt are told to draw in software from the start.
bool has_gpu();

// Whether Chromium's sandbox refuses to start here, as it does for root on
// Linux.
bool sandbox_refused();

}  // namespace gamdok
