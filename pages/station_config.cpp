// Sending the Configuration page's five station settings to the adapter.

#include "core/main_form.h"

#include "pages/configuration_page.h"
#include "pages/stored_settings.h"

#include <QComboBox>
#include <QLineEdit>

// Each value the adapter accepts goes into the working settings and the
// driver key (with its Windows 9x NDI copy); a rejected one is skipped.
void MainForm::applyStationConfig()
{
    const auto batch = program.registry.batch();
    ConfigurationPage& conf = *w.configurationPage;
    AdapterConfig& config = state.gCurConfig;
    WLAdapterInfo& adapter = state.gCurAdapter;
    const std::string instance = selectedInstance();
    resetAdapterInfoTail(adapter);

    if (const int position = conf.Channel->currentIndex(); position >= 0) {
        const int32_t channel = state.gChannelTable(position + 1);
        if (QV_CALL(program.adapters, VBSetWLChannel, &adapter, channel) == 0) {
            config.Channel = channel;
            writeDriverValue(*this, instance, "RFChannel", std::to_string(channel), NdiCopy::Yes);
        }
    }
    conf.Channel->setEnabled(config.NetworkType != kNetworkTypeInfrastructure);

    const int32_t mask = txRateMask(conf.TxRate->currentIndex());
    if (QV_CALL(program.adapters, VBSetWLTxRateControl, &adapter, mask) != -1) {
        config.TxRate = mask;
        writeDriverValue(*this, instance, "TxDataRate", std::to_string(mask), NdiCopy::Yes);
    }

    const int32_t networkType = conf.NetworkType->currentIndex() == 1 ? 1 : 0;
    if (QV_CALL(program.adapters, VBSetWLNetworkType, &adapter, networkType) != -1) {
        config.NetworkType = networkType;
        writeDriverValue(*this, instance, "NetworkType", std::to_string(networkType), NdiCopy::Yes);
    }

    const int powerSaving = conf.CombConfPSMode->currentIndex();
    if (QV_CALL(program.adapters, VBSetWLPSMode, &adapter, powerSaving == 0 ? 0 : -1) == 0) {
        config.PSMode = powerSaving;
        writeDriverValue(*this, instance, "PowerSaveMode", std::to_string(powerSaving), NdiCopy::Yes);
    }

    std::string ssid = forms::trimBlanks(latin1(conf.SetSSID->text()));
    if (forms::toUpperAscii(ssid) == "ANY")
        ssid.clear();
    if (QV_CALL(program.adapters, VBSetWLSSID, &adapter, ssid.c_str()) == 0) {
        config.SSID = ssid;
        writeDriverValue(*this, instance, "SSID", config.SSID.trimmed(), NdiCopy::Yes);
    }

    QV_CALL(program.adapters, VBSetWLRestartNIC, &adapter);
}
