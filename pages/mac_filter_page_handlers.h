#pragma once

// The MAC filter page's handlers and the list of stations connected to the
// access point (tab 3 in access-point mode).

class MacFilterPage;
class MainForm;
class SiteSurveyPage;
struct ProgramContext;

class MacFilterPageHandlers {
public:
    explicit MacFilterPageHandlers(MainForm& form);

    // Sends the filter type and the sixteen addresses, reads the list back from
    // the adapter, shows it and stores it under the program's key. A box that
    // holds text other than an address is named in a message, and nothing is
    // sent or stored.
    void cmdMacApply_Click();
    // Filter type "Disable" and no addresses, on the page only.
    void cmdMacRestore_Click();
    // Shows the stored filter type and addresses again.
    void cmdMacUndo_Click();
    // Change notifications: the page holds edits.
    void FilteType_Click();
    void MACfilter00_Change(int index);

    // Lists the stations associated with the access point (the "Refresh" button).
    void Reload_Click();

    MainForm& form;
    ProgramContext& program;
    MacFilterPage& page;
    SiteSurveyPage& stationList;

private:
    void markChanged();
    bool filterBoxesHoldAddresses();
    void connectHandlers();
};
