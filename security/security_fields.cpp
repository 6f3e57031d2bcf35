/*
 * Hands out the WEP and security settings of the current operating mode as references into
 * gCurConfig, so writes through the result change the working record itself, and says where each
 * value is stored.
 */
#include "security/security_fields.h"

#include "core/registry_paths.h"

std::string SecurityFields::valuePath(std::string_view profile, std::string_view name) const
{
    // In access-point mode the profile argument is unused and the name gets the prefix:
    // "KeyLength" becomes "AP_KeyLength" under the security key.
    return accessPoint ? regpath::securityValue(prefix + std::string(name)) : regpath::profileValue(profile, name);
}

SecurityFields currentSecurityFields(ProgramState& state)
{
    AdapterConfig& c = state.gCurConfig;
    if (state.gStateFlags(kFlagOperatingMode) == 1)
        return {c.AP_KeyGenerate, c.AP_PassPhrase, c.AP_KeyMaxLength, c.AP_KeyInUse, c.AP_KeyLength, c.AP_KeyType,
                {&c.AP_NetworkKey1, &c.AP_NetworkKey2, &c.AP_NetworkKey3, &c.AP_NetworkKey4}, c.AP_Ieee8021x,
                c.AP_SecurityProfileName, c.AP_DataEncryption, true, "AP_"};
    return {c.KeyGenerate, c.PassPhrase, c.KeyMaxLength, c.KeyInUse, c.KeyLength, c.KeyType,
            {&c.NetworkKey1, &c.NetworkKey2, &c.NetworkKey3, &c.NetworkKey4}, c.Ieee8021x,
            c.SecurityProfileName, c.DataEncryption, false, ""};
}
