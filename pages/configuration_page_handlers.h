#pragma once

// The handlers of the Configuration page (tab 1): the profile box with its
// Create and Activate buttons, and the sending of the five station settings.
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

    // The profile box.
    void Profilename_Click();
    void Profilename_Change();
    void cmdConfCreate_Click();
    void CmdConfActivate_Click();

private:
    void connectHandlers();

    MainForm& form;
    ConfigurationPage& page;
    ProgramContext& program;
    ProgramState& state;
};
