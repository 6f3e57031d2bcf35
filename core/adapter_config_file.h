#pragma once

// QVConfig.ini: the hardware identifiers of the adapters the program accepts,
// and the calibration of the signal and link-quality display, in the section
// [ADAPTER_INFORMATION]. The file is read once at start and never written.

#include "core/program_state.h"

#include <istream>
#include <string>
#include <vector>

inline constexpr const char* kAdapterConfigFileName = "QVConfig.ini";

// Reads the section into gSignalMax, gSignalMin, gQualityMax, gQualityMin,
// gDeviceIdList and gDeviceIdNext. A UTF-8 byte-order mark at the start is
// skipped, and only the first MiB is read. Returns what was wrong with the file
// (a size beyond that MiB) and with the section (cut lines, binary bytes,
// numbers that do not fit, identifiers beyond the ten the list holds); the rest
// of the file is still read, and lines before the section header are not looked at.
std::vector<std::string> readAdapterConfigFile(std::istream& in, ProgramState& state);
