#pragma once

namespace melvox {

// Sleeps for the pause a sequence orders.
// Test-only: MELVOX_TEST_PAUSE_SCALE, a factor from 0 to 1 read at the first
// pause, shortens every pause by that factor (0: no pauses at all).
void pauseMs(int ms);

} // namespace melvox
