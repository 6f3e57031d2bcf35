// What identifies the adapter: driver and firmware versions, the EEPROM image.

#include "platform/qv12app/qv12app.h"

#include <algorithm>

#include "platform/qv12app/eeprom_image.h"
#include "platform/qv12app/export_helpers.h"

using namespace qv;

int32_t VBQueryWLDriverVersion(WLAdapterInfo* info)
{
    return queryValue("VBQueryWLDriverVersion", info,
                      [](const AdapterCall& call) { return static_cast<int32_t>(call.worldAdapter.driverVersion); });
}

int32_t VBQueryWLFirmwareVersion(WLAdapterInfo* info, uint8_t* version4)
{
    return onAdapter("VBQueryWLFirmwareVersion", info, {}, [&](AdapterCall& call) {
        if (!version4)
            return -1;
        const auto& version = call.adapter.accessPointFirmware ? call.worldAdapter.accessPointFirmwareVersion
                                                               : call.worldAdapter.stationFirmwareVersion;
        std::copy(version.begin(), version.end(), version4);
        return 0;
    });
}

// Reads the first length bytes of the image. The read type must be the one of
// the adapter's bus; a read past the image is refused.
int32_t VBWLReadEEPROM(WLAdapterInfo* info, int32_t address, int32_t readType, uint8_t* buffer, int32_t length)
{
    return onAdapter("VBWLReadEEPROM", info, {std::to_string(address), std::to_string(readType), std::to_string(length)},
                     [&](AdapterCall& call) {
                         if (address != kEepromReadAddress || readType != eepromReadType(call.worldAdapter.eepromKind)
                             || !buffer || length < 0)
                             return -1;
                         const auto image = eepromImage(call.worldAdapter.eepromKind, call.worldAdapter.channelMask);
                         if (static_cast<std::size_t>(length) > image.size())
                             return -1;
                         std::copy_n(image.begin(), length, buffer);
                         return 0;
                     });
}
