#pragma once

// Edits waiting for their page's Apply: which pages can hold them, how the
// window drops them, and how a page that shows settings the program loaded is
// left with nothing waiting.

#include <array>
#include <functional>

class MainForm;
class MainWindow;
class QPushButton;
class QWidget;

// A page of the window with its Undo and Apply buttons; an enabled Apply marks
// an edit waiting for it.
struct EditablePage {
    QWidget* page;
    QPushButton* undo;
    QPushButton* apply;
};

// Configuration, access-point Configuration, Security, Advanced and MAC Filter,
// in tab order.
std::array<EditablePage, 5> editablePages(MainWindow& w);

// Every page with an edit waiting for Apply shows its stored settings again, as
// its Undo does; the MAC filter page's own Undo rereads its list.
void discardPendingEdits(MainForm& form);

// The pages show what the program loaded, which is no edit: every page's Undo
// and Apply, and SubmitSecurity, are disabled.
void leavePagesUnedited(MainWindow& w);

// Runs a change that puts other settings in force behind the pages: a switch of
// operating mode, the adapter pulled or plugged in, the system's wireless
// service taking the adapter or letting it go. The edits waiting on the pages
// are dropped first, while the pages still show the settings they were made
// on; what the change loads onto the pages is no edit. So nothing the user
// walked away from is applied by a later OK, whatever mode the window is in then.
void renewPages(MainForm& form, const std::function<void()>& change);
