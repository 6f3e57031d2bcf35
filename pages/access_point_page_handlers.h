#pragma once

// The access-point Configuration page's handlers, and the loading of the stored
// access-point settings that ends every operating-mode switch.

class AccessPointPage;
class MainForm;
struct ProgramContext;

class AccessPointPageHandlers {
public:
    explicit AccessPointPageHandlers(MainForm& form);

    // Station: activates the selected profile. Access point: programs the
    // adapter with the stored settings and shows them on its pages.
    void applyModeSettings();

    // Programs the adapter from the page, without restarting it, and stores in
    // the adapter's driver key each value the adapter accepts.
    void cmdAPConfApply_Click();
    // Puts the page's controls at the access point's defaults; nothing is sent.
    void cmdAPConfRestore_Click();
    // Shows the stored settings again.
    void cmdAPConfUndo_Click();

    // Change notifications: the page holds edits.
    void AP_AuthMode_Click();
    void AP_CHANNEL_Click();
    void AP_TxPowerLevel_Click();
    void AP_TxRate1M_Click();
    void AP_TxRate2M_Click();
    void AP_TxRate55M_Click();
    void AP_TxRate11M_Click();
    void HideSSID_Click();
    void AP_SetSSID_Change();
    void AP_SetFragment_Scroll();
    void AP_SetRTS_CTS_Scroll();
    void markAPPageChanged();

    MainForm& form;
    ProgramContext& program;
    AccessPointPage& page;

private:
    void connectHandlers();
};
