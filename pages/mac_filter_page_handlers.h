#pragma once

// The MAC filter page's handlers and the list of stations connected to the
// access point.

class MacFilterPage;
class MainForm;
struct ProgramContext;

class MacFilterPageHandlers {
public:
    explicit MacFilterPageHandlers(MainForm& form);

    MainForm& form;
    ProgramContext& program;
    MacFilterPage& page;
};
