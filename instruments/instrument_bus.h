#pragma once

// The current instrument: the one opened last, to which every command goes.

#include <string_view>

namespace melvox {

constexpr int kSpectrumAnalyzerAddress = 20;
constexpr int kPowerMeterAddress = 13;

// Opens the instrument at the primary address on board 0 and clears it; it
// becomes the current instrument. A descriptor this library opened earlier for
// the same address is released first. Returns 1, or 0 on a bus error.
int openInstrument(int primaryAddress);
// Takes the current instrument off line; the result rule of its bus call.
int takeCurrentOffLine();
// Takes a descriptor off line, unless it is -1.
void releaseDescriptor(int unitDescriptor);

void sendCommand(std::string_view line);
// Reads one reply into the response buffer and returns it without its line
// feed; a failed read, or one that did not end at a line feed, gives an empty
// text, so a late, partial or stale reply is never taken for an answer.
std::string_view readReply();

bool lastBusCallFailed();
// 1, or 0 when the last bus call failed.
int resultOfLastBusCall();

} // namespace melvox
