#pragma once

// The 802.1X group of the Security page and its login. The window never shows
// the group: its switch Check802 and its profile list are read by the page's
// Apply, and Check802_Click runs when Restore Defaults changes the switch.
// Everything else is wired to the group's controls and timers all the same,
// so the group works whenever it is shown and driven.

#include "security/authentication_8021x.h"
#include "security/modal_show.h"

#include <QObject>

#include <cstdint>
#include <string>

class MainForm;
struct SecProfile;

class Security8021xHandlers : public QObject {
public:
    explicit Security8021xHandlers(MainForm& form);

    // Reached from the window.
    void Check802_Click();

    int16_t LoadSecProfile();
    void CmdProfile_Click();
    void ComboProfileName_Click();
    void ComboProfileName_DropDown();
    void checkEAPPermitPW_Click();
    void checkEAPPermitPW_MouseUp() { note8021xChange(3); }
    void optEAPMD5_Click();
    void optEAPMD5_MouseUp() { note8021xChange(1); }
    void optEAPTLS_MouseUp() { note8021xChange(1); }
    void optEAPTTLS_MouseUp() { note8021xChange(1); }
    void optEAPWinPW_Click();
    void optEAPWinPW_MouseUp() { note8021xChange(4); }
    void optEAPPromptPW_Click();
    void optEAPPromptPW_MouseUp() { note8021xChange(4); }
    void optEAPInputPW_Click();
    void optEAPInputPW_MouseUp() { note8021xChange(4); }
    void textEAPLoginName_Change();
    void textEAPLoginName_KeyUp() { note8021xChange(2); }
    void textEAPInputPW_Change();
    void textEAPInputPW_KeyUp();
    void TimerOnlyForAuth8021x_Timer();
    void TimerOnlyWaitFor8021xOver_Timer();

    void submit8021x();
    int16_t run8021xAuth(int32_t index);
    void note8021xChange(int16_t field);

    // How the dialogs and prompts are shown; tests put in a script.
    ShowModal showModal = execModal;
    Authentication8021x authentication;

private:
    void connectHandlers();
    // gSecProfiles(gSecProfileIndex); the scratch record while the index is outside the list.
    SecProfile& shownProfile();
    bool hasProfiles() const;
    void enableSubmit();
    void enableUndoApply();
    void setDetailsEnabled(bool enabled);
    void passwordSourceClicked(bool selected, const char* sourceNumber);
    void selectComboItem(int index);

    MainForm& form_;
    // The password typed into the prompt for the next login, never stored unless the page stores it.
    std::string promptedPassword_;
};
