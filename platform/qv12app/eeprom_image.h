#pragma once

// The adapter's EEPROM image as the driver reads it: 2048 bytes for a USB
// adapter, 512 for the others, with the record chain (length, code, data)
// starting at 0x700 or 0x100 and holding the channel-mask record (code 6).

#include <cstdint>
#include <vector>

#include "platform/qv12app/world.h"

namespace qv {

inline constexpr int32_t kEepromReadAddress = 0x1201;

std::vector<uint8_t> eepromImage(EepromKind kind, uint16_t channelMask);

// The read type the driver expects for the kind: 1 PC Card, 2 other, 3 USB.
int32_t eepromReadType(EepromKind kind);

} // namespace qv
