#pragma once

// Edits waiting for their page's Apply: which pages can hold them, how the
// window drops them, and how a page that shows settings the program loaded is
// left with nothing waiting, also when a change of mode puts another page in
// front.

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

// renewPages for a change that may put the window in the other operating mode,
// in or out of the limited mode, or hide the tab shown. While it runs, the tab
// bar may move off a tab that is hidden, to a shown tab beside it, without
// filling that page; once the change is done, the page of the tab now shown is
// filled as selecting that tab fills it, and a list of the mode left behind is
// greyed until a click fetches the new mode's own. So the page shown is always
// the new mode's own, and its buttons make only its calls.
void renewPagesOfMode(MainForm& form, const std::function<void()>& change);
