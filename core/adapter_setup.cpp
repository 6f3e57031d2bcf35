/*
 * Takes accepted adapters into use. fillAdapterList turns the gAdapterMap that acceptAdapters
 * leaves into the AdapterList rows. The two registry helpers write only values that regCheckValue
 * reports as absent under the selected driver key. loadProfileList rebuilds Profilename from the
 * stored ProfileLinkName entries and then makes sure a profile is active, creating "Default"
 * through the configuration page when none is stored.
 */
#include "core/adapter_setup.h"

#include "core/link_info_page.h"
#include "core/main_form.h"
#include "core/registry_paths.h"
#include "core/registry_probes.h"
#include "pages/configuration_page.h"
#include "platform/forms/text_helpers.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>

void fillAdapterList(MainForm& form)
{
    ProgramState& state = form.state;
    QListWidget& list = *form.w.linkInfoPage->AdapterList;
    list.clear();
    // Entry 22 is capped at 10, so a larger stored count cannot run the loop past the list.
    const int accepted = std::min<int>(state.gAdapterMap(kAdapterMapAccepted), kAdapterListSize);
    for (int k = 1; k <= accepted; ++k) {
        const AdapterEntry& entry = state.gAdapterList(state.gAdapterMap(k));
        list.addItem(QString::fromLatin1(entry.Description, static_cast<int>(strnlen(entry.Description,
                                                                                     sizeof entry.Description))));
        state.gAdapterMap16(k) = state.gAdapterMap(k);
    }
}

void createMissingKeyValues(MainForm& form)
{
    // The batch object lives until the function returns, covering all four checks and writes.
    const auto batch = form.program.registry.batch();
    const std::string keysKey = form.selectedDriverKey() + "\\Keys";
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "Key" + std::to_string(n);
        // A nonzero answer means the value is absent. For example, with Key1 and Key3 present,
        // only Key2 and Key4 are written, as empty strings.
        if (regCheckValue(form.program.registry.keys(), registry::kLocalMachine, keysKey, name) != 0)
            form.program.registry.regWriteString(regpath::absolute(keysKey + "\\" + name), "");
    }
}

void createMissingPreamble(MainForm& form)
{
    const std::string driverKey = form.selectedDriverKey();
    if (regCheckValue(form.program.registry.keys(), registry::kLocalMachine, driverKey, "Preamble") != 0)
        form.program.registry.regWriteString(regpath::absolute(driverKey + "\\Preamble"), "3");
}

void loadProfileList(MainForm& form)
{
    ProgramState& state = form.state;
    RegEdit& registry = form.program.registry;
    QComboBox& profiles = *form.w.configurationPage->Profilename;

    const int32_t stored = forms::leadingNumber(registry.regRead(regpath::ownValue("ProfileLinkNumber")));
    {
        // Emptying and refilling the list chooses no entry and types no name.
        const QSignalBlocker quiet(&profiles);
        profiles.clear();
        // A stored count of 5 reads ProfileLinkName entries 1 to 5, stopping early at the first
        // empty name.
        for (int32_t i = 1; i <= stored; ++i) {
            const std::string name = registry.regRead(regpath::ownValue(regpath::profileLinkName(i)));
            // Create never stores an empty name: a missing one means the stored count is damaged.
            if (name.empty())
                break;
            profiles.addItem(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
        }
        profiles.setCurrentIndex(-1);
        profiles.setEditText(QString());
    }
    // The count kept is the number actually loaded: a stored 5 with entry 3 empty gives 2.
    state.gProfileLinkNumber = profiles.count();

    state.gDefaultProfileLink = forms::leadingNumber(registry.regRead(regpath::ownValue("DefaultProfileLink")));
    // A DefaultProfileLink below 1 means no active profile.
    if (state.gDefaultProfileLink < 1) {
        // A stored "Default" that is not the active profile becomes it as it
        // is; Create would refuse the name, and no profile would be active.
        const int stored = profiles.findText(QStringLiteral("Default"), Qt::MatchFixedString);
        // MatchFixedString compares without case, so "default" is found too. Its 0-based index
        // plus one is stored; the third entry gives 3.
        if (stored >= 0) {
            state.gDefaultProfileLink = stored + 1;
            registry.regWriteString(regpath::ownValue("DefaultProfileLink"),
                                    regpath::signedNumberText(state.gDefaultProfileLink));
        } else {
            profiles.setEditText(QStringLiteral("Default"));
            form.configuration.cmdConfCreate_Click();
            // After creation, the function returns without the selection step below.
            return;
        }
    }
    // A default beyond the list, such as 4 with three profiles, leaves nothing selected.
    if (state.gDefaultProfileLink <= profiles.count())
        profiles.setCurrentIndex(state.gDefaultProfileLink - 1);
}
