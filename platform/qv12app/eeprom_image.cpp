/*
 * Builds the EEPROM image a driver read returns, 0xFF bytes sized by bus kind with a fixed record
 * chain copied in at the chain start, and maps each kind to its read type.
 */
#include "platform/qv12app/eeprom_image.h"

#include <algorithm>

namespace qv {

std::vector<uint8_t> eepromImage(EepromKind kind, uint16_t channelMask)
{
    const bool usb = kind == EepromKind::Usb;
    std::vector<uint8_t> image(usb ? 2048 : 512, 0xFF);
    const std::size_t recordStart = usb ? 0x700 : 0x100;
    // The mask goes in low byte first with its top two bits dropped: 0xFFFF is stored as 0xFF,
    // 0x3F.
    const uint8_t records[] = {
        0x05, 0x01, 0x01, 0x00, 0x00, 0x00, // version record
        0xFF,                               // filler
        0x03, 0x06, static_cast<uint8_t>(channelMask & 0xFF), static_cast<uint8_t>((channelMask >> 8) & 0x3F),
        0x00, // end of chain
    };
    std::copy(std::begin(records), std::end(records), image.begin() + static_cast<std::ptrdiff_t>(recordStart));
    return image;
}

int32_t eepromReadType(EepromKind kind)
{
    switch (kind) {
    case EepromKind::PcCard:
        return 1;
    case EepromKind::Other:
        return 2;
    case EepromKind::Usb:
        return 3;
    }
    return 2;
}

} // namespace qv
