// WEP: on/off, key size, the four keys and the default key. Key bytes never
// reach the call log.

#include "platform/qv12app/qv12app.h"

#include "platform/qv12app/export_helpers.h"

using namespace qv;

int32_t VBQueryWLWEPStatus(WLAdapterInfo* info)
{
    return queryFlag("VBQueryWLWEPStatus", info, &AdapterSettings::wep);
}

int32_t VBSetWLWEPStatus(WLAdapterInfo* info, int32_t enabled)
{
    return setFlag("VBSetWLWEPStatus", info, enabled, &AdapterSettings::wep);
}

int32_t VBQueryWLWEPbit(WLAdapterInfo* info)
{
    return queryFlag("VBQueryWLWEPbit", info, &AdapterSettings::wep128);
}

int32_t VBSetWLWEPbit(WLAdapterInfo* info, int32_t is128)
{
    // Only the stored flag changes; keys already written keep their length.
    return setFlag("VBSetWLWEPbit", info, is128, &AdapterSettings::wep128);
}

int32_t VBSetWLWriteKey(WLAdapterInfo* info, int32_t keyIndex, int32_t is128, int32_t isTransmitKey,
                        const uint8_t* key)
{
    return onAdapter("VBSetWLWriteKey", info,
                     {std::to_string(keyIndex), std::to_string(is128), std::to_string(isTransmitKey),
                      std::string(kSecretMarker)},
                     [&](AdapterCall& call) {
                         if (keyIndex < 0 || keyIndex >= kKeyCount || !key)
                             return -1;
                         // A non-zero is128 reads 13 key bytes, otherwise 5, so key must point to
                         // at least that many.
                         const std::size_t length = is128 != 0 ? 13 : 5;
                         // Writing a slot replaces its earlier key whatever its length; the stored
                         // length follows this call's is128, not the wep128 setting.
                         call.adapter.settings.keys[static_cast<std::size_t>(keyIndex)].assign(key, key + length);
                         // Only a transmit key moves the default key; other writes leave it as it
                         // was.
                         if (isTransmitKey != 0)
                             call.adapter.settings.defaultKey = keyIndex;
                         return 0;
                     });
}

int32_t VBQueryWLDefaultKeyID(WLAdapterInfo* info)
{
    return queryField("VBQueryWLDefaultKeyID", info, &AdapterSettings::defaultKey);
}

int32_t VBSetWLDefaultKeyID(WLAdapterInfo* info, int32_t keyIndex)
{
    // The same bound as the key slots written above, 0 to kKeyCount - 1.
    return setInRange("VBSetWLDefaultKeyID", info, keyIndex, 0, kKeyCount - 1, &AdapterSettings::defaultKey);
}
