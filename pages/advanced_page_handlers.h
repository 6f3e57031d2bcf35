#pragma once

// The Advanced page's handlers: the two threshold sliders, the authentication
// and preamble lists, and the page's buttons.

#include <QObject>

class AdvancedPage;
class MainForm;
struct ProgramContext;
struct ProgramState;

class AdvancedPageHandlers : public QObject {
public:
    explicit AdvancedPageHandlers(MainForm& form);

    MainForm& form;
    AdvancedPage& page;
    ProgramContext& program;
    ProgramState& state;
};
