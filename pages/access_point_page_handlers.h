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

    MainForm& form;
    ProgramContext& program;
    AccessPointPage& page;
};
