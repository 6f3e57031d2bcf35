/*
 * Moves stored settings between the registry, the adapter and the window's controls. Combo boxes
 * and sliders are set from stored values and throw RunTimeFailure when a control cannot show one.
 * Rate masks and channels are mapped to and from list positions, and driver values go under the
 * key for the running system.
 */
#include "pages/stored_settings.h"

#include "core/main_form.h"
#include "core/link_info_page.h"
#include "core/registry_paths.h"

#include <QComboBox>
#include <QListWidget>
#include <QSlider>

#include <algorithm>

int32_t readNumber(RegEdit& registry, std::string_view valuePath)
{
    return forms::leadingNumber(registry.regRead(valuePath));
}

std::string latin1(const QString& text)
{
    return text.toLatin1().toStdString();
}

bool fitsSingleByte(const QString& text)
{
    // Code points up to 0xFF are exactly the ones latin1 keeps, so "é" (U+00E9) fits and "€"
    // (U+20AC) does not. Empty text fits.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

void selectPosition(QComboBox& list, int64_t position)
{
    if (!selectIfListed(list, position))
        throw RunTimeFailure(list.objectName().toStdString() + " has no position " + std::to_string(position));
}

bool selectIfListed(QComboBox& list, int64_t position)
{
    // -1 passes because setCurrentIndex(-1) clears the selection, so with 3 items the positions -1
    // to 2 are accepted. The check also keeps the cast to int within range.
    if (position < -1 || position >= list.count())
        return false;
    list.setCurrentIndex(static_cast<int>(position));
    return true;
}

int namedEntryPosition(QComboBox& box)
{
    return box.findText(box.currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

void setSliderValue(QSlider& slider, int32_t value)
{
    // This is checked here because setValue would clamp an outside value to the range and show a
    // different number.
    if (value < slider.minimum() || value > slider.maximum())
        throw RunTimeFailure(slider.objectName().toStdString() + " cannot show " + std::to_string(value));
    slider.setValue(value);
}

namespace {
constexpr int32_t kTxRateMasks[] = {1, 2, 4, 8, 15};
constexpr int kTxRatePositions = 5;
} // namespace

int32_t txRateMask(int position)
{
    return position >= 0 && position < kTxRatePositions ? kTxRateMasks[position] : 0;
}

int txRatePosition(int32_t mask)
{
    for (int position = 0; position < kTxRatePositions; ++position) {
        if (kTxRateMasks[position] == mask)
            return position;
    }
    return -1;
}

int channelPosition(const ProgramState& state, int32_t channel, int items)
{
    // gChannelTable counts from 1 and list positions count from 0, so a channel at table entry 3
    // is position 2. Table entries past the list's items are not searched.
    const int entries = std::min(items, state.gChannelTable.size());
    for (int k = 1; k <= entries; ++k) {
        if (state.gChannelTable(k) == channel)
            return k - 1;
    }
    return -1;
}

void writeDriverValue(MainForm& form, std::string_view instance, std::string_view valueName, std::string_view text,
                      NdiCopy copy)
{
    const bool windows9x = QV_CALL(form.program.adapters, VBQueryWLIsWindows95) == 1;
    form.program.registry.regWriteString(regpath::driverValue(windows9x, instance, valueName), text);
    if (windows9x && copy == NdiCopy::Yes)
        form.program.registry.keys().setDefaultValue(registry::kLocalMachine,
                                                     regpath::ndiCopySubkey(instance, valueName), registry::REG_SZ,
                                                     text);
}
