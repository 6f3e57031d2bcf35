#pragma once

// What the configuration pages share when they bring stored settings to the
// adapter and onto the window: stored numbers, the selected adapter's driver
// key, and the controls that show a stored value.

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

class MainForm;
class QComboBox;
class QSlider;
class RegEdit;
struct ProgramState;

// A stored number that its control cannot show. The handler that meets one ends
// there, silently, as its own failure handling says.
struct RunTimeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The leading number of a stored value; 0 when it is missing or not numeric.
int32_t readNumber(RegEdit& registry, std::string_view valuePath);

// The window's texts are single-byte.
std::string latin1(const QString& text);
// False when a character has no single-byte form (latin1 would give "?").
bool fitsSingleByte(const QString& text);

// Selects the position (-1: no selection); a position the list does not hold
// throws RunTimeFailure.
void selectPosition(QComboBox& list, int64_t position);
// Selects the position when the list holds it (or it is -1); false otherwise,
// leaving the list as it was.
bool selectIfListed(QComboBox& list, int64_t position);
// The profile box's entry that its text names exactly: the profile acted on.
// The box keeps its selected position while a name is typed over it, so the
// position is taken from the name, never from a selection that shows another
// profile. -1 when no entry has that name.
int namedEntryPosition(QComboBox& box);
// A value outside the slider's range throws RunTimeFailure.
void setSliderValue(QSlider& slider, int32_t value);

// Network type 1: the station joins an access point (the channel is the access
// point's, so the channel list is disabled); 0: ad hoc.
inline constexpr int32_t kNetworkTypeInfrastructure = 1;

// The station transfer-rate list's positions 0 to 4 stand for the rate masks
// 1, 2, 4, 8 and 15. No position (or another) gives mask 0; a mask of no
// position gives -1.
int32_t txRateMask(int position);
int txRatePosition(int32_t mask);

// The position of the first of the channel list's items whose channel
// (gChannelTable) is the given one; -1 when none of them is.
int channelPosition(const ProgramState& state, int32_t channel, int items);

enum class NdiCopy { No, Yes };
// Writes a driver key value as text and, on Windows 9x when asked, its NDI copy.
// Asks the adapter library which system it is on every time.
void writeDriverValue(MainForm& form, std::string_view instance, std::string_view valueName,
                      std::string_view text, NdiCopy copy);
