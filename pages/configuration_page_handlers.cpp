/*
 * Connects the Configuration page's controls to these handlers and handles the edit markers, the
 * network-type switch, Restore Defaults and Undo. Any edit of the five settings goes through
 * markEdited, which enables Undo and Apply. Profile-box events go to Profilename_Click or
 * Profilename_Change. The pickedEntry field lets the currentIndexChanged and activated signals
 * together run Profilename_Click once per pick. The constructor takes the state from program.state
 * and connects every signal, so the handlers are live as soon as the object exists.
 */
#include "pages/configuration_page_handlers.h"

#include "core/main_form.h"
#include "pages/configuration_page.h"
#include "pages/stored_settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

ConfigurationPageHandlers::ConfigurationPageHandlers(MainForm& form, ConfigurationPage& page, ProgramContext& program)
    : form(form), page(page), program(program), state(program.state)
{
    connectHandlers();
}

void ConfigurationPageHandlers::connectHandlers()
{
    // A combo box signals index -1 when it is emptied or its text is typed over;
    // only a selected entry is a click.
    const auto onSelection = [this](QComboBox* list, void (ConfigurationPageHandlers::*handler)()) {
        // The connections use the page as their context, so they end when the page is destroyed.
        QObject::connect(list, &QComboBox::currentIndexChanged, &page, [this, handler](int index) {
            if (index >= 0)
                (this->*handler)();
        });
    };
    onSelection(page.NetworkType, &ConfigurationPageHandlers::NetworkType_Click);
    onSelection(page.Channel, &ConfigurationPageHandlers::Channel_Click);
    onSelection(page.TxRate, &ConfigurationPageHandlers::TxRate_Click);
    onSelection(page.CombConfPSMode, &ConfigurationPageHandlers::CombConfPSMode_Click);
    QObject::connect(page.SetSSID, &QLineEdit::textChanged, &page, [this] { SetSSID_Change(); });

    QObject::connect(page.Profilename, &QComboBox::currentIndexChanged, &page, [this](int index) {
        if (index < 0)
            return;
        // A pick from the drop-down signals the change first, then the pick.
        pickedEntry = index;
        // The reset is queued so it runs after the current event. If no activated signal follows,
        // for example after a setCurrentIndex call, the marker cannot block a later pick. For
        // example, with entry 0 selected, picking entry 2 sets the marker to 2 and loads the
        // profile; activated(2) then matches the marker and does nothing. Picking entry 0 again
        // changes no index, so activated(0) finds the marker at -1 and loads the profile.
        QMetaObject::invokeMethod(&page, [this] { pickedEntry = -1; }, Qt::QueuedConnection);
        Profilename_Click();
    });
    QObject::connect(page.Profilename, &QComboBox::activated, &page, [this](int index) {
        if (index >= 0 && index != pickedEntry)
            Profilename_Click();
        pickedEntry = -1;
    });
    QObject::connect(page.Profilename, &QComboBox::editTextChanged, &page, [this] { Profilename_Change(); });
    QObject::connect(page.cmdConfRemove, &QPushButton::clicked, &page, [this] { cmdConfRemove_Click(); });
    QObject::connect(page.cmdConfCreate, &QPushButton::clicked, &page, [this] { cmdConfCreate_Click(); });
    QObject::connect(page.CmdConfActivate, &QPushButton::clicked, &page, [this] { CmdConfActivate_Click(); });

    QObject::connect(page.cmdConfRestore, &QPushButton::clicked, &page, [this] { cmdConfRestore_Click(); });
    QObject::connect(page.cmdConfUndo, &QPushButton::clicked, &page, [this] { cmdConfUndo_Click(); });
    QObject::connect(page.cmdConfApply, &QPushButton::clicked, &page, [this] { cmdConfApply_Click(); });
}

void ConfigurationPageHandlers::markEdited()
{
    page.cmdConfUndo->setEnabled(true);
    page.cmdConfApply->setEnabled(true);
}

// The channel list serves ad-hoc networks only: an access point brings its own.
void ConfigurationPageHandlers::NetworkType_Click()
{
    markEdited();
    // Any selection other than the infrastructure position enables the channel list.
    page.Channel->setEnabled(page.NetworkType->currentIndex() != kNetworkTypeInfrastructure);
}

void ConfigurationPageHandlers::Channel_Click()
{
    markEdited();
}

void ConfigurationPageHandlers::TxRate_Click()
{
    markEdited();
}

void ConfigurationPageHandlers::CombConfPSMode_Click()
{
    markEdited();
}

void ConfigurationPageHandlers::SetSSID_Change()
{
    markEdited();
}

// Shows the default settings; nothing is sent or stored until Apply.
void ConfigurationPageHandlers::cmdConfRestore_Click()
{
    const AdapterConfig& defaults = state.gDefaultConfig;
    // A stored type that is neither 0 nor kNetworkTypeInfrastructure leaves the selection
    // unchanged.
    if (defaults.NetworkType == 0 || defaults.NetworkType == kNetworkTypeInfrastructure)
        page.NetworkType->setCurrentIndex(defaults.NetworkType);
    const std::string ssid = defaults.SSID.trimmed();
    // A blank SSID is shown as "Any", as a loaded profile shows it.
    page.SetSSID->setText(ssid.empty() ? QStringLiteral("Any") : QString::fromLatin1(ssid));
    // A negative position means the value is not in the list, so the current choice stays.
    if (const int position = txRatePosition(defaults.TxRate); position >= 0)
        page.TxRate->setCurrentIndex(position);
    if (const int position = channelPosition(state, defaults.Channel, page.Channel->count()); position >= 0)
        page.Channel->setCurrentIndex(position);
    // The channel list follows the default type rather than the list's selection, so it is correct
    // even when the selection was left unchanged above.
    page.Channel->setEnabled(defaults.NetworkType != kNetworkTypeInfrastructure);
    selectIfListed(*page.CombConfPSMode, defaults.PSMode);
    // The page now differs from what is stored, so Apply can send the defaults and Undo can
    // return.
    markEdited();
}

void ConfigurationPageHandlers::cmdConfUndo_Click()
{
    form.SSTab1_Click(0);
}
