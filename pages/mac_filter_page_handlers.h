#pragma once

// The MAC filter page's handlers.

class MacFilterPage;
class MainForm;
struct ProgramContext;

class MacFilterPageHandlers {
public:
    explicit MacFilterPageHandlers(MainForm& form);

    // Sends the filter type and the sixteen addresses, reads the list back from
    // the adapter, shows it and stores it under the program's key.
    void cmdMacApply_Click();
    // Filter type "Disable" and no addresses, on the page only.
    void cmdMacRestore_Click();
    // Shows the stored filter type and addresses again.
    void cmdMacUndo_Click();
    // Change notifications: the page holds edits.
    void FilteType_Click();
    void MACfilter00_Change(int index);

    MainForm& form;
    ProgramContext& program;
    MacFilterPage& page;

private:
    void markChanged();
    void connectHandlers();
};
