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

    // A user's move of a slider (not a value set by code): the title tells
    // whether the threshold is off, the label shows the value.
    void SetFragment_Scroll();
    void SetRTS_CTS_Scroll();
    void AuthMode_Click();
    void Preamble_Click();
    // Sends the four values one by one; each value the adapter accepts goes into
    // the working settings and the driver key. Then the adapter restarts and the
    // working values are stored under the profile named on the Configuration page.
    void cmdAdvApply_Click();
    // Puts the default values on the page; nothing is sent or stored.
    void cmdAdvRestore_Click();
    void cmdAdvUndo_Click();
    // Offers Undo and Apply for the page's edits.
    void markAdvPageChanged();
};
