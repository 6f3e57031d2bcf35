#pragma once

// The main window's behaviour: every handler and window procedure of the program,
// under its own name, over the widgets of MainWindow and the shared state of
// ProgramContext. The handlers are defined by area, one file each:
//   core/window_load.cpp        window load, OK, Cancel, Help, close box, menu, Exit
//   core/adapter_selection.cpp  adapter selection and the channel lists
//   core/hot_plug.cpp           removal and arrival checks, limited mode
//   core/link_monitor.cpp       status and link timers, unit switch
//   core/tray_operations.cpp    notification icon operations and its callback
//   core/mode_switch.cpp        station/access-point switch, Re-Connect
//   core/page_controller.cpp    refilling the page of the selected tab
//   pages/..., security/...     the page handlers the window calls, in their
//                               page controllers (form.security, form.accessPoint, ...)
// core/main_form.cpp connects the controls' signals to the handlers.

#include "core/main_window.h"
#include "core/program_context.h"
#include "core/tray_icon.h"
#include "pages/access_point_page_handlers.h"
#include "pages/advanced_page_handlers.h"
#include "pages/configuration_page_handlers.h"
#include "pages/mac_filter_page_handlers.h"
#include "pages/site_survey_handlers.h"
#include "security/security_page_handlers.h"
#include "security/dot1x_group.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// The adapter's EEPROM image, kept from one adapter selection to the next.
struct EepromState {
    std::array<uint8_t, 2048> gEepromBuf{}; // positions 1 to 2048 are indexes 0 to 2047
    int32_t gEepromLength = 0;
    int32_t gEepromWalkStart = 0;
    int32_t gEepromType = 0;
    int32_t gbPcmcia = 0;
};

// The link monitor's last quality and signal samples (positions 1 to 4 used).
struct LinkHistory {
    OneBasedArray<int32_t, 6> gQualityHistory;
    OneBasedArray<int32_t, 6> gSignalHistory;
};

// Screen units per pixel in the icon callback's position.
inline constexpr float kTwipsPerPixel = 15.0f;

class MainForm : public QObject {
public:
    MainForm(ProgramContext& program, MainWindow& window, TrayIcon& tray);

    ProgramContext& program;
    ProgramState& state;
    MainWindow& w;
    TrayIcon& tray;
    EepromState eeprom;
    LinkHistory history;
    // Ends the program at once (ProgramEnding's; tests record the call).
    std::function<void()> endProgram;

    // The page controllers.
    ConfigurationPageHandlers configuration;
    SiteSurveyPageHandlers siteSurvey;
    SecurityPageHandlers security;
    AdvancedPageHandlers advanced;
    AccessPointPageHandlers accessPoint;
    MacFilterPageHandlers macFilter;
    // The Security page's 802.1X group and its login.
    Security8021xHandlers security8021x{*this};

    // Window load, commands and exit.
    void Form_Load();
    // unloadMode 0: the user closes the window (close box or system menu).
    void Form_QueryUnload(int16_t& cancel, int16_t unloadMode);
    void Submit_Click();
    void Command4_Click();
    void HelpButton_Click();
    void AboutA_Click();
    void ViewAvailableNetworkA_Click();
    void Exitprg_Click();

    // Adapter selection and hot-plug.
    void AdapterList_Click();
    void DetectCardOffTimer_Timer();
    void DetectCardOnTimer_Timer();

    // Link status monitor.
    void Timer1_Timer();
    void Timer2_Timer();
    void DisplayUnit_Click();

    // Notification-area icon.
    void addTrayIcon();
    void setTrayIconConnected();
    void setTrayIconDisconnected();
    void setTrayIconBlue();
    void removeTrayIcon();
    // The icon's callback: x carries the mouse message number, in twips.
    void Picture1_MouseMove(int16_t button, int16_t shift, float x, float y);

    // Operating-mode switch and Re-Connect.
    void switchOperatingMode();
    void APOption_Click();
    void StationOption_Click();
    void CmdInfoScan_Click();
    // The beep and message of a firmware reload that failed.
    void reportFirmwareReloadFailure();

    // Page controller: refills the page of the tab now selected.
    void SSTab1_Click(int16_t previousTab);
    // Refills the page of the given tab from the stored settings, as selecting
    // that tab does, and leaves its Undo and Apply disabled.
    void refillPage(int tab);

    // The instance number of the adapter selected in AdapterList (empty when
    // none is), and its driver key below HKEY_LOCAL_MACHINE.
    std::string selectedInstance();
    std::string selectedDriverKey();

private:
    void connectHandlers();
};
