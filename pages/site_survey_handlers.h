#pragma once

// The handlers of the Site Survey page (tab 3 in station mode): scanning for
// networks, listing them, and joining the one selected. The window's controller
// composes it; other handlers reach it as form.siteSurvey.X().

#include <vector>

class MainForm;
class SiteSurveyPage;
struct ProgramContext;
struct ProgramState;

class SiteSurveyPageHandlers {
public:
    SiteSurveyPageHandlers(MainForm& form, SiteSurveyPage& page, ProgramContext& program);

    // Search: scans and lists what was found.
    void Rescan_Click();
    // Joins the selected network.
    void ConnectButton_Click();
    void SiteSurveyListView_Click();
    void SiteSurveyListView_DblClick();
    // A mouse release on the tab control: fills the page's list while it is disabled.
    void SSTab1_MouseUp();
    // The automatic connect of Timer3, which nothing starts: joins the open
    // network of the last scan with the strongest signal, writes no driver
    // value, and stops the timer.
    void Timer3_Timer();

private:
    void connectHandlers();
    void showScan(const std::vector<int>& entries);
    void joinedWepNetwork();
    void joinedOpenNetwork();

    MainForm& form;
    SiteSurveyPage& page;
    ProgramContext& program;
    ProgramState& state;
};
