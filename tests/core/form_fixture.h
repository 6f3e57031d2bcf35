#pragma once

// A started program with its window's behaviour: ProgramFixture plus the main
// form over a recording notification icon. endProgram is recorded, not obeyed.

#include "core/main_form.h"
#include "tests/core/program_fixture.h"
#include "tests/support/recording_tray_icon.h"

// The window's tabs, in the order SSTab1 holds them.
enum Tab {
    LinkInfoTab,
    ConfigurationTab,
    AccessPointTab,
    SiteSurveyTab,
    SecurityTab,
    AdvancedTab,
    MacFilterTab,
    AboutTab,
};

class FormFixture : public ProgramFixture {
protected:
    explicit FormFixture(const std::string& adapterLibrary = SimulatedAdapters::libraryPath())
        : ProgramFixture(adapterLibrary), form_(program_, window_, tray_)
    {
        form_.endProgram = [this] { ++programEnded_; };
    }

    // The default world's adapter, accepted by the default configuration line.
    static constexpr const char* kAcceptedId = "USB\\VID_0B3B&PID_1630";

    // Runs start-up and window load as the program does.
    void start()
    {
        ASSERT_EQ(Form_Initialize(program_, window_), StartOutcome::Continue);
        form_.Form_Load();
    }

    RecordingTrayIcon tray_;
    MainForm form_;
    int programEnded_ = 0;
};
