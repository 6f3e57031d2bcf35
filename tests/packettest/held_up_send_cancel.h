#pragma once

// Holds up the driver's QVN_CancelPacketSends on a chosen thread, as a busy
// machine may hold a thread up between two steps. Works through a
// QVN_CancelPacketSends of the test program's own, which comes before the
// driver's for the engines' calls too.

#include <chrono>

// Cancels the calling thread makes from now on wait delay before they reach
// the driver; zero ends the hold-up.
void holdUpSendCancels(std::chrono::milliseconds delay);
