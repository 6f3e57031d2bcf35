/*
 * Defines the start-up values: a station's default AdapterConfig, and the reset of ProgramState's
 * shared fields. setStartValues writes those defaults into gDefaultConfig and copies them into
 * gCurConfig.
 */
#include "core/program_state.h"

// Assigns only the listed fields; any other field of config keeps its value.
void setStationDefaults(AdapterConfig& config)
{
    config.Channel = 6;
    config.TxRate = 15;
    config.NetworkType = 1;
    config.PSMode = 0;
    config.FragmentThreshold = 2305;
    config.RTSCTSThreshold = 2305;
    config.Preamble = 3;
    config.DataEncryption = 0;
    config.AuthMode = 3;
    config.KeyLength = 0;
    config.KeyType = 1;
    config.KeyMaxLength = 5;
    config.KeyInUse = 1;
    config.SSID = "";
    config.NetworkKey1 = "";
    config.NetworkKey2 = "";
    config.NetworkKey3 = "";
    config.NetworkKey4 = "";
    config.Ieee8021x = 0;
    config.SecurityProfileName = "";
    config.KeyGenerate = 0;
    config.PassPhrase = "";
}

void setStartValues(ProgramState& state)
{
    state.gSecProfileFile = "SCProfile.dat";

    state.gn8021xAuth = -1;
    state.gstrCurProfileName.clear();
    state.gstrProfilePassword.clear();
    // All four mirrored WEP keys are emptied.
    state.gstrWepKeys.fill(std::string());
    state.gnKeyLengthOnFocus = -1;
    state.gnSilent8021x = -1;

    // The profile is reset to a default-constructed SecProfile before these four fields are set,
    // so no earlier field survives.
    state.gCurSecProfile = SecProfile{};
    state.gCurSecProfile.EAP = "MD5";
    state.gCurSecProfile.LoginName = "someone";
    state.gCurSecProfile.PermitPassword = -1;
    state.gCurSecProfile.PasswordStatus = "2";

    setStationDefaults(state.gDefaultConfig);
    // This copy must follow setStationDefaults, so the current config starts equal to the
    // defaults.
    state.gCurConfig = state.gDefaultConfig;

    state.gbWZCMode = 0;
    state.gbSiteSurveyConnect = 0;
    state.gStateFlags.fill(0);
    // Set after the fill, which would otherwise reset it to 0.
    state.gStateFlags(kFlagTransmitKey) = 1;
    state.gHistoryPos = 1;
    state.gHistoryCount = 0;
    state.gSignalPercent = 0;
    state.gLinkPercent = 0;
    state.gSignalMax = 0;
    state.gSignalMin = 0;
    state.gQualityMax = 0;
    state.gQualityMin = 0;
    state.gbWait8021xOver = 0;
    state.gDeviceIdNext = 1;
}
