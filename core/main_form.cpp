/*
 * Builds MainForm over the window, tray icon and program context and wires each control, timer,
 * menu entry and the icon's callback to its handler. Two event filters cover what plain signals
 * miss: one sends a close request through Form_QueryUnload so it can be cancelled, the other
 * repeats the adapter pick on a click at the row already selected.
 */
#include "core/main_form.h"

#include "core/link_info_page.h"
#include "core/registry_paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <memory>

namespace {

// Runs the window's close-box handler when the window is asked to close.
class CloseFilter : public QObject {
public:
    explicit CloseFilter(MainForm& form) : QObject(&form), form_(form) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A nonzero cancel from Form_QueryUnload swallows the close event, so the window stays
        // open; unload mode 0 marks the user closing it.
        if (watched == &form_.w && event->type() == QEvent::Close) {
            int16_t cancel = 0;
            form_.Form_QueryUnload(cancel, 0);
            if (cancel) {
                event->ignore();
                return true;
            }
        }
        return false;
    }

private:
    MainForm& form_;
};

// A click on the adapter entry already selected picks it again, as a click on
// another entry does: after a failed open the user can try the same adapter
// once more. A click that changes the entry is run by the row change alone,
// and the second click of a double-click picks nothing.
class SameEntryPick : public QObject {
public:
    SameEntryPick(MainForm& form, QListWidget& list) : QObject(&list), form_(form), list_(list)
    {
        // Mouse presses on a list arrive at its viewport, not at the list widget, so the filter
        // watches the viewport.
        list.viewport()->installEventFilter(this);
        connect(&list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            if (list_.row(item) == rowAtPress_)
                form_.AdapterList_Click();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // The current row is read at the press, before the click can move it; if it still equals
        // the clicked row, the same entry was picked again. A double-click sets it to -1, which
        // matches no row.
        if (event->type() == QEvent::MouseButtonPress)
            rowAtPress_ = list_.currentRow();
        else if (event->type() == QEvent::MouseButtonDblClick)
            rowAtPress_ = -1;
        return false;
    }

private:
    MainForm& form_;
    QListWidget& list_;
    int rowAtPress_ = -1;
};

} // namespace

MainForm::MainForm(ProgramContext& program, MainWindow& window, TrayIcon& tray)
    : program(program), state(program.state), w(window), tray(tray),
      configuration(*this, *window.configurationPage, program), siteSurvey(*this, *window.siteSurveyPage, program),
      security(*this), advanced(*this), accessPoint(*this), macFilter(*this)
{
    connectHandlers();
}

std::string MainForm::selectedInstance()
{
    // The list row counts from 0 while gAdapterMap counts from 1, hence position + 1; the map
    // gives a 1-based index into gAdapterList. Row -1 when nothing is selected, or any value out
    // of range, gives an empty string.
    const int position = w.linkInfoPage->AdapterList->currentRow();
    if (position < 0 || position >= kAdapterListSize)
        return {};
    const int listIndex = state.gAdapterMap(position + 1);
    if (listIndex < 1 || listIndex > kAdapterListSize)
        return {};
    const AdapterEntry& entry = state.gAdapterList(listIndex);
    return regpath::instanceNumber(entry.Instance, sizeof entry.Instance);
}

std::string MainForm::selectedDriverKey()
{
    const bool windows9x = QV_CALL(program.adapters, VBQueryWLIsWindows95) == 1;
    return regpath::driverKeyRelative(windows9x, selectedInstance());
}

void MainForm::connectHandlers()
{
    connect(w.Timer1, &QTimer::timeout, this, &MainForm::Timer1_Timer);
    connect(w.Timer2, &QTimer::timeout, this, &MainForm::Timer2_Timer);
    connect(w.DetectCardOffTimer, &QTimer::timeout, this, &MainForm::DetectCardOffTimer_Timer);
    connect(w.DetectCardOnTimer, &QTimer::timeout, this, &MainForm::DetectCardOnTimer_Timer);

    LinkInfoPage& info = *w.linkInfoPage;
    connect(info.AdapterList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 arrives when the list loses its current item and picks nothing.
        if (row >= 0)
            AdapterList_Click();
    });
    new SameEntryPick(*this, *info.AdapterList);
    connect(info.DisplayUnit, &QPushButton::clicked, this, &MainForm::DisplayUnit_Click);
    connect(info.StationOption, &QRadioButton::toggled, this, [this](bool on) {
        // Switching mode toggles both buttons, one off and one on; acting only on true runs one
        // handler per switch.
        if (on)
            StationOption_Click();
    });
    connect(info.APOption, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            APOption_Click();
    });
    connect(info.CmdInfoScan, &QPushButton::clicked, this, &MainForm::CmdInfoScan_Click);

    // SSTab1_Click takes the tab being left, so the last index is kept in a shared int and updated
    // before the call.
    auto previousTab = std::make_shared<int>(w.SSTab1->currentIndex());
    connect(w.SSTab1, &QTabWidget::currentChanged, this, [this, previousTab](int tab) {
        const int previous = *previousTab;
        *previousTab = tab;
        SSTab1_Click(static_cast<int16_t>(previous));
    });

    connect(w.Submit, &QPushButton::clicked, this, &MainForm::Submit_Click);
    connect(w.Command4, &QPushButton::clicked, this, &MainForm::Command4_Click);
    connect(w.HelpButton, &QPushButton::clicked, this, &MainForm::HelpButton_Click);
    connect(w.AboutA, &QAction::triggered, this, &MainForm::AboutA_Click);
    connect(w.ViewAvailableNetworkA, &QAction::triggered, this, &MainForm::ViewAvailableNetworkA_Click);
    connect(w.Exitprg, &QAction::triggered, this, &MainForm::Exitprg_Click);
    w.installEventFilter(new CloseFilter(*this));

    connect(&tray, &TrayIcon::mouseMessage, this, [this](int message) {
        // The message number travels as x in twips: message 5 becomes 75.0.
        Picture1_MouseMove(0, 0, static_cast<float>(message) * kTwipsPerPixel, 0);
    });
}
