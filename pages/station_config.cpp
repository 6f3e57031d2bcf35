// Sending the Configuration page's five station settings to the adapter, and
// the page's Apply.

#include "pages/configuration_page_handlers.h"

#include "core/main_form.h"
#include "core/registry_paths.h"

#include "pages/configuration_page.h"
#include "pages/stored_settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Each value the adapter accepts goes into the working settings and the
// driver key (with its Windows 9x NDI copy); a rejected one is skipped.
void ConfigurationPageHandlers::applyStationConfig()
{
    const auto batch = program.registry.batch();
    ConfigurationPage& conf = page;
    AdapterConfig& config = state.gCurConfig;
    WLAdapterInfo& adapter = state.gCurAdapter;
    const std::string instance = form.selectedInstance();
    resetAdapterInfoTail(adapter);

    if (const int position = conf.Channel->currentIndex(); position >= 0) {
        const int32_t channel = state.gChannelTable(position + 1);
        if (QV_CALL(program.adapters, VBSetWLChannel, &adapter, channel) == 0) {
            config.Channel = channel;
            writeDriverValue(form, instance, "RFChannel", std::to_string(channel), NdiCopy::Yes);
        }
    }
    conf.Channel->setEnabled(config.NetworkType != kNetworkTypeInfrastructure);

    const int32_t mask = txRateMask(conf.TxRate->currentIndex());
    if (QV_CALL(program.adapters, VBSetWLTxRateControl, &adapter, mask) != -1) {
        config.TxRate = mask;
        writeDriverValue(form, instance, "TxDataRate", std::to_string(mask), NdiCopy::Yes);
    }

    const int32_t networkType = conf.NetworkType->currentIndex() == 1 ? 1 : 0;
    if (QV_CALL(program.adapters, VBSetWLNetworkType, &adapter, networkType) != -1) {
        config.NetworkType = networkType;
        writeDriverValue(form, instance, "NetworkType", std::to_string(networkType), NdiCopy::Yes);
    }

    const int powerSaving = conf.CombConfPSMode->currentIndex();
    if (QV_CALL(program.adapters, VBSetWLPSMode, &adapter, powerSaving == 0 ? 0 : -1) == 0) {
        config.PSMode = powerSaving;
        writeDriverValue(form, instance, "PowerSaveMode", std::to_string(powerSaving), NdiCopy::Yes);
    }

    std::string ssid = forms::trimBlanks(latin1(conf.SetSSID->text()));
    if (forms::toUpperAscii(ssid) == "ANY")
        ssid.clear();
    if (QV_CALL(program.adapters, VBSetWLSSID, &adapter, ssid.c_str()) == 0) {
        config.SSID = ssid;
        writeDriverValue(form, instance, "SSID", config.SSID.trimmed(), NdiCopy::Yes);
    }

    QV_CALL(program.adapters, VBSetWLRestartNIC, &adapter);
}

namespace {

// The five settings as the profile stores them, from the working settings.
void storeStationValues(RegEdit& registry, const std::string& profile, const AdapterConfig& config)
{
    registry.regWriteString(regpath::profileValue(profile, "SSID"), config.SSID.trimmed());
    for (const auto& [name, value] : {std::pair{"Channel", config.Channel}, std::pair{"NetworkType", config.NetworkType},
                                      std::pair{"PSMode", config.PSMode}, std::pair{"TxRate", config.TxRate}})
        registry.regWriteDword(regpath::profileValue(profile, name), static_cast<int16_t>(value));
}

} // namespace

// Applies the page and stores it under the active profile, which the profile
// box then shows again, whatever name was typed into it. A stored active
// profile number beyond the list names no profile and is left alone.
void ConfigurationPageHandlers::cmdConfApply_Click()
{
    const auto batch = program.registry.batch();
    QComboBox& box = *page.Profilename;
    state.gDefaultProfileLink = readNumber(program.registry, regpath::ownValue("DefaultProfileLink"));
    const bool activeListed = state.gDefaultProfileLink > 0 && state.gDefaultProfileLink <= box.count();
    if (activeListed)
        box.setEditText(QString::fromLatin1(
            program.registry.regRead(regpath::ownValue(regpath::profileLinkName(state.gDefaultProfileLink)))));

    applyStationConfig();

    // A typed name that single-byte text cannot hold names no profile key.
    const std::string profile = latin1(box.currentText());
    if (!forms::trimBlanks(profile).empty() && fitsSingleByte(box.currentText()))
        storeStationValues(program.registry, profile, state.gCurConfig);
    if (activeListed)
        box.setCurrentIndex(state.gDefaultProfileLink - 1);

    page.cmdConfUndo->setEnabled(false);
    page.cmdConfApply->setEnabled(false);
}
