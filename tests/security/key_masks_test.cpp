/*
 * Tests the key-mask handlers of the Security page: setKeyMask, setTBLength, maskKeys and
 * checkKeyValid. The KeyMasks fixture fills the key-length combo so that its indexes 0 to 2 mean
 * Disable, 64 Bit and 128 Bit, and selectFormat picks a length and a key type before a handler
 * runs. Each box first gets a maximum length of 32767 and a known text, so that a check can tell
 * what a handler changed from what it left alone. The checkKeyValid cases each run twice, once in
 * station mode and once in access-point mode, and compare the dialog shown, the stored key and
 * that mode's key-characters field.
 */
#include "security/security_page.h"
#include "security/security_page_handlers.h"
#include "tests/core/form_fixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <array>
#include <cctype>
#include <optional>
#include <string>

namespace {

// The values are combo indexes passed straight to setCurrentIndex; NoEntry (-1) clears the
// selection, so no length is chosen.
enum KeyLengthEntry { NoEntry = -1, Disable = 0, Bits64 = 1, Bits128 = 2 };
// Neither leaves both key-type radio buttons unchecked.
enum class KeyType { Hex, Ascii, Neither };

// Finding this text in a box after a handler ran shows that the handler left the box's text alone.
const char* const kUntouchedText = "typed";

class KeyMasks : public FormFixture {
protected:
    KeyMasks()
    {
        // These three entries give the combo the indexes that KeyLengthEntry names; without them,
        // setCurrentIndex(1) or (2) would select nothing.
        page().KeyLength->addItems({QStringLiteral("Disable"), QStringLiteral("64 Bit"), QStringLiteral("128 Bit")});
    }

    SecurityPage& page() { return *window_.securityPage; }
    ProgramState& state() { return program_.state; }
    // The boxes are in key order, so index n-1 holds key n.
    std::array<QLineEdit*, 4> keyBoxes()
    {
        return {page().NetworkKey1, page().NetworkKey2, page().NetworkKey3, page().NetworkKey4};
    }

    void selectFormat(KeyLengthEntry length, KeyType type)
    {
        page().KeyLength->setCurrentIndex(length);
        // An exclusive QButtonGroup ignores setChecked(false) on its checked button, so the group
        // is made non-exclusive for the two unchecks and then exclusive again.
        if (type == KeyType::Neither) {
            page().keyTypeGroup->setExclusive(false);
            page().HEXOption->setChecked(false);
            page().ASCIIOption->setChecked(false);
            page().keyTypeGroup->setExclusive(true);
        } else {
            (type == KeyType::Ascii ? page().ASCIIOption : page().HEXOption)->setChecked(true);
        }
    }
};

struct MaskCase {
    const char* name;
    KeyLengthEntry length;
    KeyType type;
    // With no count, no mask is expected. For example, 64 Bit HEX expects 10: a limit of 10 and
    // the text "**********".
    std::optional<int> characters; // none: the boxes are left as they were
};

TEST_F(KeyMasks, MaskFollowsTheSelectedFormat)
{
    // The mask length follows the format: 5 or 13 characters for ASCII, 10 or 26 hex digits for
    // HEX. Disable, no length and no type each leave the boxes untouched.
    const MaskCase cases[] = {
        {"64 Bit ASCII", Bits64, KeyType::Ascii, 5},     {"64 Bit HEX", Bits64, KeyType::Hex, 10},
        {"128 Bit ASCII", Bits128, KeyType::Ascii, 13},  {"128 Bit HEX", Bits128, KeyType::Hex, 26},
        {"Disable", Disable, KeyType::Hex, std::nullopt}, {"no key length", NoEntry, KeyType::Ascii, std::nullopt},
        {"no key type", Bits64, KeyType::Neither, std::nullopt},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        selectFormat(c.length, c.type);
        for (QLineEdit* box : keyBoxes()) {
            // The limit is reset on each pass, because the previous case may have shortened it and
            // a shorter limit would cut the text set next.
            box->setMaxLength(32767);
            box->setText(QString::fromLatin1(kUntouchedText));
        }

        form_.security.setKeyMask();

        for (QLineEdit* box : keyBoxes()) {
            // When no mask is expected, the limit must still be the 32767 set above.
            EXPECT_EQ(box->maxLength(), c.characters.value_or(32767));
            EXPECT_EQ(box->text(), c.characters ? QString(*c.characters, u'*') : QString::fromLatin1(kUntouchedText));
        }
    }
}

TEST_F(KeyMasks, LengthOnlyAndMaskingLeaveWhatTheySay)
{
    // setTBLength changes only the limits: for 128-bit HEX it sets 26 on every box and keeps every
    // text, including a 14-asterisk one. maskKeys then writes 14 asterisks into every box.
    selectFormat(Bits128, KeyType::Hex);
    for (QLineEdit* box : keyBoxes()) {
        box->setMaxLength(32767);
        box->setText(QString::fromLatin1(kUntouchedText));
    }
    page().NetworkKey3->setText(QStringLiteral("**************"));

    form_.security.setTBLength();
    for (QLineEdit* box : keyBoxes())
        EXPECT_EQ(box->maxLength(), 26);
    EXPECT_EQ(page().NetworkKey1->text(), QString::fromLatin1(kUntouchedText));
    EXPECT_EQ(page().NetworkKey3->text(), QStringLiteral("**************"));

    state().gstrWepKeys(3) = "kept";
    form_.security.maskKeys();
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(keyBoxes()[static_cast<std::size_t>(n - 1)]->text(), QStringLiteral("**************"));
        // The expectations show that the stored keys other than key 3 already held the untouched
        // text. maskKeys rewrites none of the four stored keys.
        EXPECT_EQ(state().gstrWepKeys(n), n == 3 ? "kept" : kUntouchedText);
    }
}

struct CheckCase {
    const char* name;
    KeyLengthEntry length;
    KeyType type;
    QString text;
    int16_t keyid;
    bool valid;
    QString message;               // empty: none shown
    std::optional<std::string> stored; // none: gstrWepKeys(keyid) keeps its earlier text
    // The cases show that a refused length leaves 0 here, while a bad character or an outer blank
    // still records 10, 26, 5 or 13.
    int32_t keyCharacters;          // the key characters field afterwards (starts at 0)
};

// The suffix of each length or blank message for Key 2; the cases for other keys spell their
// suffix out.
const QString kRetype2 = QStringLiteral("\r\nPlease re-enter Key 2 .");

const CheckCase kCheckCases[] = {
    {"64 HEX of 9 digits", Bits64, KeyType::Hex, "123456789", 2, false,
     "Standard keys should be 10 hexadecimal digits." + kRetype2, std::nullopt, 0},
    {"128 HEX with a g", Bits128, KeyType::Hex, "012345g789abcdef0123456789", 3, false,
     "Invalid character,please input Key 3 again!", std::nullopt, 26},
    {"64 HEX lower case", Bits64, KeyType::Hex, "abcdef0123", 1, true, "", "abcdef0123", 10},
    {"128 HEX mixed case", Bits128, KeyType::Hex, "ABCDEFabcdef01234567890123", 4, true, "",
     "ABCDEFabcdef01234567890123", 26},
    {"128 HEX of 25 digits", Bits128, KeyType::Hex, "0123456789012345678901234", 2, false,
     "Standard keys should be 26 hexadecimal digits." + kRetype2, std::nullopt, 0},
    {"mask of 64 HEX", Bits64, KeyType::Hex, "**********", 1, true, "", std::nullopt, 0},
    {"neutral text", Bits128, KeyType::Ascii, "**************", 1, true, "", std::nullopt, 0},
    // Only the mask itself is no key: a key may begin with asterisks.
    {"five asterisks then text", Bits128, KeyType::Ascii, "*****abcdefgh", 1, true, "", "*****abcdefgh", 13},
    {"mask of another length", Bits128, KeyType::Ascii, "*****", 1, false,
     "Standard keys should be 13 alphanumeric character.\r\nPlease re-enter Key 1 .", std::nullopt, 0},
    {"64 ASCII with inner blanks and punctuation", Bits64, KeyType::Ascii, "a!. b", 2, true, "", "a!. b", 5},
    // The key sent is the text without outer blanks: one length for the check and the key.
    {"64 ASCII with an outer blank", Bits64, KeyType::Ascii, " a!.b", 2, false,
     "Keys should not begin or end with a blank." + kRetype2, std::nullopt, 5},
    {"128 ASCII ending in a blank", Bits128, KeyType::Ascii, "Twelve chars ", 3, false,
     "Keys should not begin or end with a blank.\r\nPlease re-enter Key 3 .", std::nullopt, 13},
    {"64 ASCII of 4 characters", Bits64, KeyType::Ascii, "abcd", 2, false,
     "Standard keys should be 5 alphanumeric character." + kRetype2, std::nullopt, 0},
    {"128 ASCII of 13 characters", Bits128, KeyType::Ascii, "Thirteen char", 1, true, "", "Thirteen char", 13},
    {"128 ASCII of 14 characters", Bits128, KeyType::Ascii, "Fourteen chars", 2, false,
     "Standard keys should be 13 alphanumeric character." + kRetype2, std::nullopt, 0},
    {"Disable with ASCII: unchecked", Disable, KeyType::Ascii, "anything at all", 1, true, "", "anything at all", 0},
    {"Disable with HEX: digits only", Disable, KeyType::Hex, "12ab", 1, true, "", "12ab", 0},
    {"Disable with HEX: not a digit", Disable, KeyType::Hex, "12x", 1, false,
     "Invalid character,please input Key 1 again!", std::nullopt, 0},
    {"64 HEX with a non-Latin-1 digit lookalike", Bits64, KeyType::Hex, QString::fromUtf8("01234567\xEF\xBC\x91" "0"),
     2, false, "Invalid character,please input Key 2 again!", std::nullopt, 10},
    // Keys go to the adapter as single-byte text: a character outside it is refused, not replaced.
    {"64 ASCII with a character outside single-byte text", Bits64, KeyType::Ascii,
     QString::fromUtf8("ab\xE2\x82\xAC" "cd"), 2, false, "Invalid character,please input Key 2 again!", std::nullopt,
     5},
    {"64 ASCII with a Latin-1 letter", Bits64, KeyType::Ascii, QString::fromUtf8("ab\xC3\xA9" "cd"), 2, true, "",
     "ab\xE9" "cd", 5},
};

// Each parameter pairs a case with whether access-point mode is on.
class KeyMasksCheck : public KeyMasks, public testing::WithParamInterface<std::tuple<CheckCase, bool>> {};

TEST_P(KeyMasksCheck, ChecksTheTypedKey)
{
    const auto& [c, accessPoint] = GetParam();
    // A flag value of 1 selects access-point mode.
    state().gStateFlags(kFlagOperatingMode) = accessPoint ? 1 : 0;
    // Both key-characters fields start at 0, so the one written and the one left alone can be told
    // apart.
    state().gCurConfig.KeyMaxLength = 0;
    state().gCurConfig.AP_KeyMaxLength = 0;
    selectFormat(c.length, c.type);
    // A case with no stored text expects this text to remain, which shows that the key was not
    // written.
    state().gstrWepKeys(c.keyid) = "earlier";
    QLineEdit& box = *keyBoxes()[static_cast<std::size_t>(c.keyid - 1)];
    // With the limit raised, longer texts such as "Fourteen chars" reach the check uncut.
    box.setMaxLength(32767);
    box.setText(c.text);

    EXPECT_EQ(form_.security.checkKeyValid(box, c.keyid), c.valid);

    if (c.message.isEmpty()) {
        EXPECT_TRUE(dialogs_.shown.empty());
    } else {
        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].text, c.message);
        EXPECT_EQ(dialogs_.shown[0].title, QStringLiteral("Tessel USB Utility"));
        EXPECT_EQ(dialogs_.shown[0].icon, forms::MsgIcon::Question);
        EXPECT_EQ(dialogs_.shown[0].buttons, forms::MsgButtons::Ok);
    }
    EXPECT_EQ(state().gstrWepKeys(c.keyid), c.stored.value_or("earlier"));
    EXPECT_EQ(accessPoint ? state().gCurConfig.AP_KeyMaxLength : state().gCurConfig.KeyMaxLength, c.keyCharacters);
    // The other mode's field must keep its 0.
    EXPECT_EQ(accessPoint ? state().gCurConfig.KeyMaxLength : state().gCurConfig.AP_KeyMaxLength, 0);
    EXPECT_EQ(box.text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(KeyMasks, KeyMasksCheck, testing::Combine(testing::ValuesIn(kCheckCases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<CheckCase, bool>>& info) {
                             // Test names must be identifiers, so every character that is not a
                             // letter or digit becomes '_'. For example, "64 HEX of 9 digits"
                             // becomes "64_HEX_of_9_digits_Station".
                             std::string name = std::get<0>(info.param).name;
                             for (char& ch : name) {
                                 // isalnum on a negative char is undefined, so each character is
                                 // cast to unsigned char first.
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name + (std::get<1>(info.param) ? "_AccessPoint" : "_Station");
                         });

TEST_F(KeyMasks, RefusedKeyBoxGetsTheFocus)
{
    // Focus goes only to a visible widget in the active window, so the Security tab (index 4) is
    // shown and the window is made active. The boxes are enabled explicitly because a disabled box
    // cannot take focus.
    window_.SSTab1->setCurrentIndex(4);
    window_.show();
    QApplication::setActiveWindow(&window_);
    selectFormat(Bits64, KeyType::Hex);
    for (QLineEdit* box : keyBoxes())
        box->setEnabled(true);
    // Focus starts on key 1, so if it ends on key 2 the refusal moved it there.
    page().NetworkKey1->setFocus();
    page().NetworkKey2->setText(QStringLiteral("123456789"));

    EXPECT_FALSE(form_.security.checkKeyValid(*page().NetworkKey2, 2));

    EXPECT_EQ(QApplication::focusWidget(), page().NetworkKey2);
}

} // namespace
