/*
 * Gives the Advanced page its behaviour as a QObject that owns its connections. Slider moves by
 * the user refresh the title and value label, and every edit enables Undo and Apply. Apply sends
 * the thresholds, the authentication mode (only when a WEP key length is chosen) and the preamble.
 * Each accepted value goes into the working settings and the driver key, and the adapter is then
 * restarted. Finally the working values are copied under the profile named on the Configuration
 * page. Restore loads gDefaultConfig onto the controls without sending anything. Undo goes back
 * through the form's tab handler.
 */
#include "pages/advanced_page_handlers.h"

#include "core/main_form.h"
#include "core/registry_paths.h"
#include "pages/advanced_page.h"
#include "pages/configuration_page.h"
#include "pages/stored_settings.h"
#include "pages/threshold_slider.h"
#include "security/security_page.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Status treated as a refusal by the setters checked with != kRejected. Any other status counts as
// accepted, while the authentication setter needs exactly 0.
constexpr int32_t kRejected = -1;

} // namespace

AdvancedPageHandlers::AdvancedPageHandlers(MainForm& form)
    : form(form), page(*form.w.advancedPage), program(form.program), state(form.state)
{
    // Only user moves reach these handlers. Values set from code, as Restore does, leave the
    // titles to be set by hand.
    onUserScroll(*page.SetFragment, *this, [this] { SetFragment_Scroll(); });
    onUserScroll(*page.SetRTS_CTS, *this, [this] { SetRTS_CTS_Scroll(); });
    connect(page.AuthMode, &QComboBox::currentIndexChanged, this, &AdvancedPageHandlers::AuthMode_Click);
    connect(page.Preamble, &QComboBox::currentIndexChanged, this, &AdvancedPageHandlers::Preamble_Click);
    connect(page.cmdAdvApply, &QPushButton::clicked, this, &AdvancedPageHandlers::cmdAdvApply_Click);
    connect(page.cmdAdvRestore, &QPushButton::clicked, this, &AdvancedPageHandlers::cmdAdvRestore_Click);
    connect(page.cmdAdvUndo, &QPushButton::clicked, this, &AdvancedPageHandlers::cmdAdvUndo_Click);
}

void AdvancedPageHandlers::markAdvPageChanged()
{
    page.cmdAdvUndo->setEnabled(true);
    page.cmdAdvApply->setEnabled(true);
}

void AdvancedPageHandlers::SetFragment_Scroll()
{
    page.lblFragmentTitle->setText(thresholdTitle(1049, page.SetFragment->value()));
    page.lblFragment->setText(QString::number(page.SetFragment->value()));
    markAdvPageChanged();
}

void AdvancedPageHandlers::SetRTS_CTS_Scroll()
{
    page.lblCTSRTSTitle->setText(thresholdTitle(1050, page.SetRTS_CTS->value()));
    page.lblRTS_CTS->setText(QString::number(page.SetRTS_CTS->value()));
    markAdvPageChanged();
}

void AdvancedPageHandlers::AuthMode_Click()
{
    markAdvPageChanged();
}

void AdvancedPageHandlers::Preamble_Click()
{
    markAdvPageChanged();
}

void AdvancedPageHandlers::cmdAdvApply_Click()
{
    // Held until the method returns, so every driver and profile write falls inside one registry
    // batch.
    const auto batch = program.registry.batch();
    AdapterLibrary& adapters = program.adapters;
    WLAdapterInfo& adapter = state.gCurAdapter;
    AdapterConfig& config = state.gCurConfig;
    const std::string instance = form.selectedInstance();
    resetAdapterInfoTail(adapter);

    const int32_t fragment = page.SetFragment->value();
    if (QV_CALL(adapters, VBSetWLFragmentationThreshold, &adapter, fragment) != kRejected) {
        config.FragmentThreshold = fragment;
        writeDriverValue(form, instance, "FragmentThreshold", std::to_string(fragment), NdiCopy::Yes);
    }
    const int32_t rtsCts = page.SetRTS_CTS->value();
    if (QV_CALL(adapters, VBSetWLRTSCTSThreshold, &adapter, rtsCts) != kRejected) {
        config.RTSCTSThreshold = rtsCts;
        writeDriverValue(form, instance, "RTSCTSThreshold", std::to_string(rtsCts), NdiCopy::Yes);
    }
    // The authentication type only matters with WEP on.
    if (form.w.securityPage->KeyLength->currentIndex() != 0) {
        // List positions 0 to 2 become modes 1 to 3. The preamble below uses the same plus-one
        // mapping.
        const int32_t authentication = page.AuthMode->currentIndex() + 1;
        if (QV_CALL(adapters, VBSetWLAuthenticationMode, &adapter, authentication) == 0) {
            config.AuthMode = authentication;
            writeDriverValue(form, instance, "AuthentMode", std::to_string(authentication), NdiCopy::Yes);
        }
    }
    const int32_t preamble = page.Preamble->currentIndex() + 1;
    if (QV_CALL(adapters, VBSetWLPreambleMode, &adapter, preamble) != kRejected) {
        config.Preamble = preamble;
        writeDriverValue(form, instance, "Preamble", std::to_string(preamble), NdiCopy::No);
    }
    // The restart follows the four setters whether or not they were accepted.
    QV_CALL(adapters, VBSetWLRestartNIC, &adapter);

    // A name made only of blanks skips the profile copy. The copy writes the working values, so a
    // refused value stores whatever the working settings held before.
    const std::string profile = latin1(form.w.configurationPage->Profilename->currentText());
    if (!forms::trimBlanks(profile).empty()) {
        RegEdit& registry = program.registry;
        for (const auto& [name, value] : {std::pair{"FragmentThreshold", config.FragmentThreshold},
                                          std::pair{"RTSCTSThreshold", config.RTSCTSThreshold},
                                          std::pair{"Authentication Mode", config.AuthMode},
                                          std::pair{"Pramble", config.Preamble}})
            registry.regWriteDword(regpath::profileValue(profile, name), static_cast<int16_t>(value));
    }
    page.cmdAdvUndo->setEnabled(false);
    page.cmdAdvApply->setEnabled(false);
}

void AdvancedPageHandlers::cmdAdvRestore_Click()
{
    const AdapterConfig& defaults = state.gDefaultConfig;
    // The value labels are read back from the sliders, so a default outside a slider's range shows
    // the clamped value.
    page.SetFragment->setValue(defaults.FragmentThreshold);
    page.lblFragment->setText(QString::number(page.SetFragment->value()));
    page.lblFragmentTitle->setText(thresholdTitle(1049, kThresholdOff));
    page.SetRTS_CTS->setValue(defaults.RTSCTSThreshold);
    page.lblRTS_CTS->setText(QString::number(page.SetRTS_CTS->value()));
    page.lblCTSRTSTitle->setText(thresholdTitle(1050, kThresholdOff));
    // A mode of 1 selects position 0. Widening to int64_t first keeps the minus one from wrapping.
    selectIfListed(*page.AuthMode, int64_t{defaults.AuthMode} - 1);
    selectIfListed(*page.Preamble, int64_t{defaults.Preamble} - 1);
    // Unlike the access-point Restore, this marks the page as changed itself, because values set
    // from code run no scroll handler.
    markAdvPageChanged();
}

void AdvancedPageHandlers::cmdAdvUndo_Click()
{
    form.SSTab1_Click(0);
}
