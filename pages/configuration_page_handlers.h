#pragma once

// The handlers of the Configuration page (tab 1): the profile box with its
// Create, Activate and Remove buttons, the five station settings with their
// change handlers, and Restore Defaults, Undo and Apply.
// The window's controller composes it; other handlers reach it as
// form.configuration.X().

class ConfigurationPage;
class MainForm;
struct ProgramContext;
struct ProgramState;

class ConfigurationPageHandlers {
public:
    ConfigurationPageHandlers(MainForm& form, ConfigurationPage& page, ProgramContext& program);

    // Sends the page's five station settings to the adapter.
    void applyStationConfig();

    // The page's buttons. Apply stores the page under the active profile.
    void cmdConfApply_Click();
    void cmdConfRestore_Click();
    void cmdConfUndo_Click();

    // An edit of one of the five settings.
    void NetworkType_Click();
    void Channel_Click();
    void TxRate_Click();
    void CombConfPSMode_Click();
    void SetSSID_Change();

    // The profile box.
    void Profilename_Click();
    void Profilename_Change();
    void cmdConfCreate_Click();
    void CmdConfActivate_Click();
    void cmdConfRemove_Click();

private:
    void connectHandlers();
    void markEdited();

    // The entry a pick from the drop-down has just selected, until the pick
    // ends: a pick of the entry already selected changes nothing, and is run here.
    int pickedEntry = -1;

    MainForm& form;
    ConfigurationPage& page;
    ProgramContext& program;
    ProgramState& state;
};
