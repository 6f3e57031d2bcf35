// Remove of the profile box: the profile's key goes, the names after it move
// down by one number, and the first remaining profile becomes the active one.

#include "pages/configuration_page_handlers.h"

#include "core/main_form.h"
#include "core/registry_paths.h"
#include "core/registry_probes.h"
#include "pages/configuration_page.h"
#include "pages/stored_settings.h"

#include <QComboBox>
#include <QSignalBlocker>

// The profile removed is the entry the box's text names, so the key deleted
// and the list entry removed are one profile. With no profile left, no
// profile is active.
void ConfigurationPageHandlers::cmdConfRemove_Click()
{
    QComboBox& box = *page.Profilename;
    const std::string name = latin1(box.currentText());
    const int position = namedEntryPosition(box);
    if (forms::trimBlanks(name).empty() || position < 0)
        return;
    RegEdit& registry = program.registry;
    const auto batch = registry.batch();
    const int32_t removed = position + 1;
    const int32_t before = box.count();
    const int32_t after = before - 1;
    state.gProfileLinkNumber = after;

    regDeleteKeyTree(registry.keys(), registry::kLocalMachine, regpath::profileKeyRelative(name));

    state.gDefaultProfileLink = after > 0 ? 1 : 0;
    registry.regWriteString(regpath::ownValue("DefaultProfileLink"), std::to_string(state.gDefaultProfileLink));
    for (int32_t n = removed; n <= before; ++n)
        registry.regDelete(regpath::ownValue(regpath::profileLinkName(n)));
    for (int32_t n = removed; n <= after; ++n)
        registry.regWriteString(regpath::ownValue(regpath::profileLinkName(n)), latin1(box.itemText(n)));
    registry.regWriteString(regpath::ownValue("ProfileLinkNumber"), regpath::signedNumberText(after));

    {
        const QSignalBlocker quiet(&box);
        box.clear();
        for (int32_t n = 1; n <= after; ++n)
            box.addItem(QString::fromLatin1(registry.regRead(regpath::ownValue(regpath::profileLinkName(n)))));
        box.setCurrentIndex(-1);
    }
    if (box.count() > 0)
        box.setCurrentIndex(0);
    else
        Profilename_Change();
}
