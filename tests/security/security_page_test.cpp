// The Security page as a user works it: the key controls after each refill,
// keys made from a passphrase, Apply's adapter calls and stored values, and
// joining a WEP network with the keys applied.

#include "core/hex_text.h"
#include "core/link_info_page.h"
#include "pages/advanced_page.h"
#include "passkey/warnoc.h"
#include "security/security_page.h"
#include "security/security_page_handlers.h"
#include "tests/core/adapter_world.h"
#include "tests/pages/pages_fixture.h"
#include "tests/support/keyboard.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Combo indexes of the key-length entries; this file needs no entry for an empty selection.
enum KeyLengthEntry { Disable = 0, Bits64 = 1, Bits128 = 2 };
// Index of the Security tab in SSTab1.
constexpr int kSecurityTab = 4;
// Station-mode values are stored under this profile name.
constexpr const char* kProfile = "Home";

// store writes these fields as registry values in field order. keyInUse is the transmit key
// numbered 1 to 4; keyMaxLength is the length of the box mask, such as 10 for 64-bit HEX.
struct StoredWep {
    int16_t keyLength;
    std::string passPhrase;
    int16_t keyType; // 1 ASCII
    int16_t keyMaxLength;
    std::array<std::string, 4> keys;
    int16_t keyGenerate;
    int16_t keyInUse;
};

// WEP off: length Disable, no passphrase, empty keys and transmit key 1. Cases store it first, so
// each starts from a known state.
const StoredWep kWepOff = {0, "", 0, 10, {"", "", "", ""}, 0, 1};

// Expected keys come from the same Passphrase64 and Passphrase128 functions as the page's keys,
// not from fixed text. The tests use a 64-bit result as four 10-digit keys one after another, and
// a 128-bit result as one key for all four boxes.
std::string passphraseKeys(KeyLengthEntry length, const std::string& passphrase)
{
    char buffer[64] = {};
    (length == Bits64 ? Passphrase64 : Passphrase128)(passphrase.c_str(), buffer);
    return buffer;
}

class SecurityPageTest : public PagesFixture {
protected:
    void SetUp() override { open(); }

    // The adapter open, the profile "Home" named on the Configuration page and
    // the Security tab shown.
    void open(WorldOptions options = {})
    {
        // After the adapter world starts, the profile link, the profile name and the tab are set,
        // and the adapter call log is cleared so that each test sees only its own calls.
        startWith(options);
        registry_.regWriteString(regpath::ownValue("DefaultProfileLink"), "1");
        conf().Profilename->addItem(QString::fromLatin1(kProfile));
        window_.SSTab1->setCurrentIndex(kSecurityTab);
        sim_.clearCallLog();
    }

    SecurityPage& sec() { return *window_.securityPage; }
    SecurityPageHandlers& handlers() { return form_.security; }
    ProgramState& state() { return program_.state; }
    QLineEdit& keyBox(int n) { return handlers().keyBox(n); }
    // Mode flag 1 means access point; any other value is taken as station.
    bool accessPoint() { return state().gStateFlags(kFlagOperatingMode) == 1; }

    std::string ownPath(const std::string& name)
    {
        // In access-point mode the values sit under the security key with an "AP_" prefix; in
        // station mode they sit under the "Home" profile.
        return accessPoint() ? regpath::securityValue("AP_" + name) : regpath::profileValue(kProfile, name);
    }

    void store(const StoredWep& wep)
    {
        registry_.regWriteDword(ownPath("KeyLength"), wep.keyLength);
        // The passphrase and the keys are written as secrets and the rest as dwords, matching how
        // the tests read them back.
        registry_.regWriteSecret(ownPath("PassPhrase"), wep.passPhrase);
        registry_.regWriteDword(ownPath("KeyType"), wep.keyType);
        registry_.regWriteDword(ownPath("KeyMaxLength"), wep.keyMaxLength);
        for (int n = 1; n <= 4; ++n)
            registry_.regWriteSecret(ownPath("NetworkKey" + std::to_string(n)),
                                     wep.keys[static_cast<std::size_t>(n - 1)]);
        registry_.regWriteDword(ownPath("KeyGenerate"), wep.keyGenerate);
        registry_.regWriteDword(ownPath("KeyInUse"), wep.keyInUse);
    }

    // What the page controller does on each visit of the tab, and on Undo.
    void refill() { handlers().cmdSecUndo_Click(); }

    void typeKeys(const std::array<QString, 4>& keys)
    {
        for (int n = 1; n <= 4; ++n) {
            // Selecting all first makes the typed key replace the mask or the earlier text.
            keyBox(n).selectAll();
            keyboard::type(keyBox(n), keys[static_cast<std::size_t>(n - 1)]);
        }
    }

    void apply() { sec().cmdSecApply->click(); }

    std::string hiveText()
    {
        // The hive file's raw bytes, searched for keys left in clear text.
        std::ifstream file(hivePath_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The lines of the hive file under the program's own key.
    std::string ownKeyText()
    {
        // Each header line, one that starts with "[", resets the flag by whether it names the
        // program's own key. Lines are collected until a header for another key turns the flag
        // off.
        std::istringstream lines(hiveText());
        std::string line;
        std::string own;
        bool inOwnKey = false;
        while (std::getline(lines, line)) {
            if (line.starts_with("["))
                inOwnKey = line.find("Morvane Corporation") != std::string::npos;
            if (inOwnKey)
                own += line + "\n";
        }
        return own;
    }
};

struct RefillCase {
    const char* name;
    StoredWep wep;
    bool wepOn;
    bool passphrase;
    bool ascii;
    const char* mask;
};

TEST_F(SecurityPageTest, RefillLeavesTheKeyControlsOfEachState)
{
    // For each stored state, refill must set the key length, which key-source, type and key
    // controls are enabled, the box masks and limits, and the transmit key. It must also leave
    // nothing to apply or undo.
    const RefillCase cases[] = {
        {"64-bit HEX", {1, "", 0, 10, {"0123456789", "abcdef0123", "1111111111", "2222222222"}, 0, 2}, true, false,
         false, "**********"},
        {"128-bit ASCII", {2, "", 1, 13, {"abcdefghijklm", "nopqrstuvwxyz", "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ"}, 0, 4},
         true, false, true, "*************"},
        {"passphrase", {1, "harbour", 0, 10, {"5a3b1c0d9e", "0f1e2d3c4b", "1a2b3c4d5e", "6f7a8b9c0d"}, 1, 1}, true,
         true, false, "**********"},
        // After masks shorter than the neutral text.
        {"WEP off", kWepOff, false, false, false, "**************"},
    };
    for (const RefillCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each one after a profile with WEP off, which disables the key source.
        store(kWepOff);
        // Refilling with WEP off first means that each case's refill starts from the disabled key
        // source.
        refill();
        store(c.wep);
        refill();

        EXPECT_EQ(sec().KeyLength->currentIndex(), c.wep.keyLength);
        EXPECT_EQ(sec().PassPhraseOpt->isEnabled(), c.wepOn);
        EXPECT_EQ(sec().ManualEntryOpt->isEnabled(), c.wepOn);
        EXPECT_EQ(sec().PassPhraseOpt->isChecked(), c.passphrase);
        EXPECT_EQ(sec().PassPhrase->isEnabled(), c.passphrase);
        // The key boxes, the type options and AuthMode are enabled only for manual entry with WEP
        // on.
        const bool manual = c.wepOn && !c.passphrase;
        EXPECT_EQ(sec().HEXOption->isEnabled(), manual);
        EXPECT_EQ(sec().ASCIIOption->isEnabled(), manual);
        if (c.wepOn) {
            // With WEP off the type choice is not checked.
            EXPECT_EQ(sec().ASCIIOption->isChecked(), c.ascii);
        }
        EXPECT_EQ(window_.advancedPage->AuthMode->isEnabled(), manual);
        for (int n = 1; n <= 4; ++n) {
            // Masks by state: 10 asterisks for 64-bit, 13 for 128-bit ASCII, and the 14-asterisk
            // neutral text with WEP off.
            EXPECT_EQ(keyBox(n).text(), QString::fromLatin1(c.mask));
            EXPECT_EQ(keyBox(n).isEnabled(), manual);
            if (c.wepOn) {
                // The limit equals the mask length only while WEP is on.
                EXPECT_EQ(keyBox(n).maxLength(), static_cast<int>(std::strlen(c.mask)));
            }
        }
        for (QRadioButton* option : {sec().DefaultKey1, sec().DefaultKey2, sec().DefaultKey3, sec().DefaultKey4})
            EXPECT_EQ(option->isEnabled(), c.wepOn);
        EXPECT_EQ(state().gStateFlags(kFlagTransmitKey), c.wep.keyInUse);
        EXPECT_FALSE(sec().cmdSecUndo->isEnabled());
        EXPECT_FALSE(sec().cmdSecApply->isEnabled());
    }
}

TEST_F(SecurityPageTest, PassphraseTypedMakesTheKeys)
{
    // Forty characters, more than the box's limit of 32, which shows both the cut and that the
    // keys come from the first 32.
    const std::string longPassphrase(40, 'p');
    struct Case {
        const char* name;
        KeyLengthEntry length;
        std::string typed;
        std::string used; // what the keys come from
    };
    const Case cases[] = {
        {"64 bit", Bits64, "harbour light", "harbour light"},
        {"128 bit", Bits128, "harbour light", "harbour light"},
        {"outer blanks are not part of it", Bits64, "  harbour light ", "harbour light"},
        {"the box keeps 32 characters", Bits128, longPassphrase, longPassphrase.substr(0, 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sec().KeyLength->setCurrentIndex(c.length);
        sec().PassPhraseOpt->setChecked(true);
        sec().PassPhrase->clear();
        keyboard::type(*sec().PassPhrase, QString::fromStdString(c.typed));

        // The box keeps outer blanks: "  harbour light " stays at 16 characters, though the keys
        // come from the trimmed text.
        EXPECT_EQ(sec().PassPhrase->text().size(), std::min<qsizetype>(static_cast<qsizetype>(c.typed.size()), 32));
        const std::string keys = passphraseKeys(c.length, c.used);
        for (int n = 1; n <= 4; ++n) {
            // For 64-bit, key n is digits (n-1)*10 to (n-1)*10+9 of the generated 40.
            const std::string key = c.length == Bits64 ? keys.substr(static_cast<std::size_t>(n - 1) * 10, 10) : keys;
            EXPECT_EQ(keyBox(n).text().toStdString(), key);
            EXPECT_EQ(state().gstrWepKeys(n), key);
        }
        // The generated keys mark the keys dirty and enable Apply.
        EXPECT_EQ(state().gbWepKeysDirty, 1);
        EXPECT_TRUE(sec().cmdSecApply->isEnabled());
    }

    // Blanks alone make no keys; the keys stay as they were.
    const QString before = keyBox(1).text();
    sec().PassPhrase->clear();
    keyboard::type(*sec().PassPhrase, QStringLiteral("   "));
    EXPECT_EQ(keyBox(1).text(), before);
}

TEST_F(SecurityPageTest, StoredPassphraseIsKeptWhileTheBoxShowsItsMask)
{
    // keyGenerate 1 records that the keys came from the passphrase.
    const StoredWep stored = {1, "harbour light", 0, 10, {"", "", "", ""}, 1, 1};
    const std::string keys = passphraseKeys(Bits64, "harbour light");
    StoredWep withKeys = stored;
    for (int n = 0; n < 4; ++n)
        withKeys.keys[static_cast<std::size_t>(n)] = keys.substr(static_cast<std::size_t>(n) * 10, 10);
    store(withKeys);
    refill();
    // The mask has the passphrase's length: "harbour light" is 13 characters, so 13 asterisks.
    ASSERT_EQ(sec().PassPhrase->text(), QStringLiteral("*************"));

    // Keys that change no text make no keys from the asterisks.
    keyboard::press(*sec().PassPhrase, Qt::Key_Tab);
    keyboard::press(*sec().PassPhrase, Qt::Key_Left);
    EXPECT_EQ(state().gstrWepKeys(1), withKeys.keys[0] + std::string(17, ' '));

    // Changing the transmit key gives Apply something to store; Apply must store the kept
    // passphrase, not its mask.
    sec().DefaultKey2->setChecked(true);
    apply();

    EXPECT_EQ(registry_.regReadSecret(ownPath("PassPhrase")), "harbour light");
    // The stored passphrase must not appear in clear text anywhere in the hive file.
    EXPECT_EQ(hiveText().find("harbour light"), std::string::npos);
    EXPECT_EQ(registry_.regReadSecret(ownPath("NetworkKey2")), withKeys.keys[1]);
    EXPECT_EQ(registry_.regRead(ownPath("KeyGenerate")), "1");
    EXPECT_EQ(sec().PassPhrase->text(), QStringLiteral("*************"));
}

// What a user may do after clicking into a box that shows a mask, before typing.
struct BeforeTyping {
    const char* name;
    void (*act)(QLineEdit& box);
};

// Second click and Home move only the cursor, while Backspace edits. In every case the first typed
// text must replace the whole mask rather than join it.
const BeforeTyping kBeforeTyping[] = {
    {"nothing", [](QLineEdit&) {}},
    {"a second click at the end",
     [](QLineEdit& box) { QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(box.width() - 2, box.height() / 2)); }},
    {"Home", [](QLineEdit& box) { QTest::keyClick(&box, Qt::Key_Home); }},
    {"Backspace", [](QLineEdit& box) { QTest::keyClick(&box, Qt::Key_Backspace); }},
};

// GoogleTest calls PrintTo to show the parameter by name in failure messages instead of as raw
// bytes.
void PrintTo(const BeforeTyping& before, std::ostream* out)
{
    *out << before.name;
}

class MaskedBoxTyping : public SecurityPageTest, public testing::WithParamInterface<BeforeTyping> {
protected:
    void SetUp() override
    {
        // Mouse clicks give focus only in a shown, active window.
        SecurityPageTest::SetUp();
        window_.show();
        QApplication::setActiveWindow(&window_);
    }

    // Clicks into the box, does what the case says and types text, as a user would.
    void typeInto(QLineEdit& box, const QString& text)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        // Pending events are handled so that the click's focus change has happened before the
        // focus is asserted.
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &box);
        GetParam().act(box);
        QTest::keyClicks(&box, text);
    }
};

TEST_P(MaskedBoxTyping, PassphraseKeysComeFromWhatWasTyped)
{
    const std::string stored = passphraseKeys(Bits128, "harbour");
    // 128-bit HEX from a passphrase, so all four stored keys are the same generated key.
    store({2, "harbour", 0, 26, {stored, stored, stored, stored}, 1, 1});
    refill();
    // Each Apply masks the box again: the next edit starts from a mask too.
    for (const QString& typed : {QStringLiteral("hello world"), QStringLiteral("another one")}) {
        SCOPED_TRACE(typed.toStdString());
        // After each Apply the mask has the length of the last passphrase, such as 11 asterisks
        // for "hello world", so the check is only for a leading run of five.
        ASSERT_TRUE(sec().PassPhrase->text().startsWith(QStringLiteral("*****")));

        typeInto(*sec().PassPhrase, typed);

        EXPECT_EQ(sec().PassPhrase->text(), typed);
        const std::string keys = passphraseKeys(Bits128, typed.toStdString());
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(keyBox(n).text().toStdString(), keys);
            EXPECT_EQ(state().gstrWepKeys(n), keys);
        }
        apply();
        EXPECT_EQ(registry_.regReadSecret(ownPath("PassPhrase")), typed.toStdString());
        EXPECT_EQ(registry_.regReadSecret(ownPath("NetworkKey1")), keys);
        EXPECT_EQ(sec().PassPhrase->text(), QString(typed.size(), u'*'));
    }
}

TEST_P(MaskedBoxTyping, TypedKeyIsWhatWasTyped)
{
    // 64-bit ASCII with five-character keys, so each box shows "*****".
    store({1, "", 1, 5, {"abcde", "fghij", "klmno", "pqrst"}, 0, 1});
    refill();
    for (const QString& typed : {QStringLiteral("vwxyz"), QStringLiteral("12345")}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_EQ(keyBox(2).text(), QStringLiteral("*****"));

        typeInto(keyBox(2), typed);

        EXPECT_EQ(keyBox(2).text(), typed);
        apply();
        EXPECT_TRUE(dialogs_.shown.empty());
        EXPECT_EQ(state().gstrWepKeys(2), typed.toStdString());
        EXPECT_EQ(registry_.regReadSecret(ownPath("NetworkKey2")), typed.toStdString());
        // Keys that were not typed into keep their stored text.
        EXPECT_EQ(registry_.regReadSecret(ownPath("NetworkKey1")), "abcde");
    }
}

INSTANTIATE_TEST_SUITE_P(SecurityPage, MaskedBoxTyping, testing::ValuesIn(kBeforeTyping),
                         [](const testing::TestParamInfo<BeforeTyping>& info) {
                             std::string name = info.param.name;
                             // Spaces become '_'; for example, "a second click at the end" becomes
                             // "a_second_click_at_the_end".
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// Where the box's cursor stands, as the box tells an input method.
QPoint cursorPoint(const QLineEdit& box)
{
    // The centre of the cursor rectangle in the box's coordinates, used as the point for mouse
    // drags and drops.
    return box.inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
}

// Ways of giving a text to a box over a mask that the user partly selected
// with the mouse: each replaces the whole mask, and Apply takes what was given.
struct OverPartOfAMask {
    const char* name;
    void (*give)(QLineEdit& box, const QString& text);
};

const OverPartOfAMask kOverPartOfAMask[] = {
    {"typing", [](QLineEdit& box, const QString& text) { QTest::keyClicks(&box, text); }},
    {"Ctrl+V",
     [](QLineEdit& box, const QString& text) {
         // The clipboard is filled before Ctrl+V, so the paste takes this text.
         QGuiApplication::clipboard()->setText(text);
         keyboard::press(box, Qt::Key_V, Qt::ControlModifier);
     }},
    {"Paste from the context menu",
     [](QLineEdit& box, const QString& text) {
         QGuiApplication::clipboard()->setText(text);
         const QPoint at(box.width() / 2, box.height() / 2);
         // A mouse context-menu request at the box's centre; the test requires the box to hold a
         // QMenu child afterwards.
         QContextMenuEvent request(QContextMenuEvent::Mouse, at, box.mapToGlobal(at));
         QApplication::sendEvent(&box, &request);
         QMenu* menu = box.findChild<QMenu*>();
         ASSERT_NE(menu, nullptr);
         // A click on an entry closes the menu first, then runs the entry.
         menu->close();
         for (QAction* action : menu->actions()) {
             // The entry is matched by its text with the mnemonic ampersand, "&Paste".
             if (action->text().startsWith(QStringLiteral("&Paste")))
                 action->trigger();
         }
     }},
    {"drag and drop",
     [](QLineEdit& box, const QString& text) {
         QMimeData dragged;
         dragged.setText(text);
         const QPoint at = cursorPoint(box);
         // The box must accept the enter and move events at the cursor point before it takes the
         // drop.
         QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
         QApplication::sendEvent(&box, &enter);
         QDragMoveEvent move(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
         QApplication::sendEvent(&box, &move);
         QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, {});
         QApplication::sendEvent(&box, &drop);
     }},
    {"input method",
     [](QLineEdit& box, const QString& text) {
         // A preedit of the first two characters, then a commit of the whole text, as an input
         // method sends them.
         QInputMethodEvent composing(text.left(2), {});
         QApplication::sendEvent(&box, &composing);
         QInputMethodEvent committed;
         committed.setCommitString(text);
         QApplication::sendEvent(&box, &committed);
     }},
};

void PrintTo(const OverPartOfAMask& way, std::ostream* out)
{
    *out << way.name;
}

class MaskPartlySelected : public SecurityPageTest, public testing::WithParamInterface<OverPartOfAMask> {
protected:
    void SetUp() override
    {
        SecurityPageTest::SetUp();
        window_.show();
        QApplication::setActiveWindow(&window_);
    }

    // Clicks into the box, then drags the mouse over the second to the fourth
    // character of its mask.
    void selectPartOf(QLineEdit& box)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        QCoreApplication::processEvents();
        // Dragging from cursor position 1 to cursor position 4 selects the second to fourth
        // asterisks.
        box.setCursorPosition(1);
        const QPoint from = cursorPoint(box);
        box.setCursorPosition(4);
        const QPoint to = cursorPoint(box);
        QTest::mousePress(&box, Qt::LeftButton, {}, from);
        QTest::mouseMove(&box, to);
        QTest::mouseRelease(&box, Qt::LeftButton, {}, to);
        ASSERT_EQ(box.selectedText(), QStringLiteral("***"));
    }
};

TEST_P(MaskPartlySelected, TheGivenTextReplacesTheWholeMask)
{
    // 64-bit ASCII with five-character keys and a stored passphrase, so both the key boxes and the
    // passphrase box show masks.
    store({1, "harbour", 1, 5, {"abcde", "fghij", "klmno", "pqrst"}, 0, 1});
    refill();
    ASSERT_EQ(keyBox(2).text(), QStringLiteral("*****"));
    selectPartOf(keyBox(2));

    GetParam().give(keyBox(2), QStringLiteral("vw"));
    // The first text replaces the whole mask: "vw", with no asterisks left on either side.
    EXPECT_EQ(keyBox(2).text(), QStringLiteral("vw"));
    GetParam().give(keyBox(2), QStringLiteral("xyz")); // once edited, the text is the user's own
    ASSERT_EQ(keyBox(2).text(), QStringLiteral("vwxyz"));

    apply();
    EXPECT_TRUE(dialogs_.shown.empty());
    // "vwxyz" has the five characters that 64-bit ASCII needs, so Apply stores it without a
    // message.
    EXPECT_EQ(registry_.regReadSecret(ownPath("NetworkKey2")), "vwxyz");

    // The passphrase box shows a mask too.
    sec().PassPhraseOpt->setChecked(true);
    selectPartOf(*sec().PassPhrase);
    GetParam().give(*sec().PassPhrase, QStringLiteral("lighthouse"));
    EXPECT_EQ(sec().PassPhrase->text(), QStringLiteral("lighthouse"));
    // Key 1 is the first 10 digits of the keys generated from the new passphrase.
    EXPECT_EQ(state().gstrWepKeys(1), passphraseKeys(Bits64, "lighthouse").substr(0, 10));
}

INSTANTIATE_TEST_SUITE_P(SecurityPage, MaskPartlySelected, testing::ValuesIn(kOverPartOfAMask),
                         [](const testing::TestParamInfo<OverPartOfAMask>& info) {
                             std::string name = info.param.name;
                             // Every character that is not a letter or digit becomes '_'; for
                             // example, "Ctrl+V" becomes "Ctrl_V".
                             std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

struct ApplyCase {
    const char* name;
    bool accessPoint;
    KeyLengthEntry length;
    bool ascii;
    std::array<QString, 4> keys;
    // Member pointer to the radio button of the transmit key.
    QRadioButton* SecurityPage::*transmitKey;
    // The adapter calls Apply must make, in order. The first VBSetWLWriteKey argument is the
    // 0-based key index and the second matches the WEPbit value; the transmit key's write carries
    // -1 and is followed at once by VBSetWLDefaultKeyID.
    std::vector<std::string> calls;
    std::string driverPrefix; // "" or "AP_"
    // Numbered from 1, while VBSetWLDefaultKeyID takes the index from 0: key 3 is "3" here and 2
    // in the call.
    std::string wepDefaultKeyId;
    std::string wepStatus;
    // For HEX, the four keys joined; for ASCII, the hex form of each 13-character key, joined.
    std::string wepDefaultKeys;
    int keyMaxLength;
};

const ApplyCase kApplyCases[] = {
    {"station, 64-bit HEX, transmit key 3", false, Bits64, false,
     {"0a1b2c3d4e", "1111111111", "2222222222", "3333333333"}, &SecurityPage::DefaultKey3,
     {"VBSetWLWEPStatus(1)", "VBSetWLWEPbit(0)", "VBSetWLWriteKey(0, 0, 0, <key>)", "VBSetWLWriteKey(1, 0, 0, <key>)",
      "VBSetWLWriteKey(2, 0, -1, <key>)", "VBSetWLDefaultKeyID(2)", "VBSetWLWriteKey(3, 0, 0, <key>)",
      "VBSetWLRestartNIC()", "VBQueryWLWEPStatus()", "VBQueryWLDefaultKeyID()"},
     "", "3", "2", "0a1b2c3d4e111111111122222222223333333333", 10},
    {"access point, 128-bit ASCII, transmit key 1", true, Bits128, true,
     {"Thirteen char", "abcdefghijklm", "ABCDEFGHIJKLM", "0123456789abc"}, &SecurityPage::DefaultKey1,
     {"VBSetWLWEPStatus(1)", "VBSetWLWEPbit(1)", "VBSetWLWriteKey(0, 1, -1, <key>)", "VBSetWLDefaultKeyID(0)",
      "VBSetWLWriteKey(1, 1, 0, <key>)", "VBSetWLWriteKey(2, 1, 0, <key>)", "VBSetWLWriteKey(3, 1, 0, <key>)",
      "VBSetWLSSID(\"Harbour\")", "VBSetWLRestartNIC()", "VBQueryWLWEPStatus()", "VBQueryWLDefaultKeyID()"},
     "AP_", "1", "6",
     strToHex("Thirteen char", 13) + strToHex("abcdefghijklm", 13) + strToHex("ABCDEFGHIJKLM", 13)
         + strToHex("0123456789abc", 13),
     13},
};

class SecurityApply : public SecurityPageTest, public testing::WithParamInterface<ApplyCase> {};

TEST_P(SecurityApply, ProgramsTheAdapterAndStoresTheKeys)
{
    const ApplyCase& c = GetParam();
    if (c.accessPoint) {
        // Access-point mode also sends the SSID, so the case's call list contains
        // VBSetWLSSID("Harbour").
        state().gStateFlags(kFlagOperatingMode) = 1;
        state().gCurConfig.SSID = "Harbour";
    }
    sec().KeyLength->setCurrentIndex(c.length);
    sec().ManualEntryOpt->setChecked(true);
    (c.ascii ? sec().ASCIIOption : sec().HEXOption)->setChecked(true);
    (sec().*c.transmitKey)->setChecked(true);
    typeKeys(c.keys);
    // The log is cleared after typing, so only Apply's calls are compared.
    sim_.clearCallLog();
    const uint64_t before = clock_.elapsedMs();

    apply();

    EXPECT_EQ(adapterCalls(), c.calls);
    // Apply must advance the test clock by at least 2000 ms.
    EXPECT_GE(clock_.elapsedMs() - before, 2000u);
    for (int n = 1; n <= 4; ++n) {
        const std::string key = c.keys[static_cast<std::size_t>(n - 1)].toStdString();
        // The driver reads its copy in the clear; the program's own copy is protected.
        EXPECT_EQ(driverValue(("Keys\\" + c.driverPrefix + "Key" + std::to_string(n)).c_str()), key);
        EXPECT_EQ(registry_.regReadSecret(ownPath("NetworkKey" + std::to_string(n))), key);
        // The program's own copy must not appear in clear text under its key.
        EXPECT_EQ(ownKeyText().find(key), std::string::npos) << key;
    }
    EXPECT_EQ(driverValue((c.driverPrefix + "WEPDefaultKeyId").c_str()), c.wepDefaultKeyId);
    EXPECT_EQ(driverValue((c.driverPrefix + "WEPStatus").c_str()), c.wepStatus);
    EXPECT_EQ(driverValue((c.driverPrefix + "WEPDefaultKeys").c_str()), c.wepDefaultKeys);
    // KeyInUse is numbered from 1, like WEPDefaultKeyId.
    EXPECT_EQ(registry_.regRead(ownPath("KeyInUse")), c.wepDefaultKeyId);
    EXPECT_EQ(registry_.regRead(ownPath("KeyLength")), std::to_string(c.length));
    EXPECT_EQ(registry_.regRead(ownPath("KeyType")), c.ascii ? "1" : "0");
    EXPECT_EQ(registry_.regRead(ownPath("KeyMaxLength")), std::to_string(c.keyMaxLength));
    EXPECT_EQ(registry_.regRead(ownPath("KeyGenerate")), "0");
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(keyBox(n).text(), QString(c.keyMaxLength, u'*'));
    EXPECT_FALSE(sec().cmdSecApply->isEnabled());
    EXPECT_FALSE(sec().cmdSecUndo->isEnabled());
    EXPECT_FALSE(window_.SubmitSecurity->isEnabled());
    EXPECT_EQ(state().gbKeyTyped1, 0);
    // Undo shows what was stored.
    handlers().cmdSecUndo_Click();
    EXPECT_EQ(state().gbWepKeysDirty, 0);
    EXPECT_EQ(sec().KeyLength->currentIndex(), c.length);
}

INSTANTIATE_TEST_SUITE_P(Modes, SecurityApply, testing::ValuesIn(kApplyCases),
                         [](const testing::TestParamInfo<ApplyCase>& info) {
                             return info.param.accessPoint ? std::string("AccessPoint") : std::string("Station");
                         });

TEST_F(SecurityPageTest, ApplyWithWepOffSendsOnlyTheStatusAndKeepsTheKeys)
{
    // Key 2 is the stored transmit key; with WEP off, Apply sends only the status, and the
    // driver's key id and key 2 stay as they were.
    store({1, "", 0, 10, {"0123456789", "abcdef0123", "1111111111", "2222222222"}, 0, 2});
    refill();
    sec().KeyLength->setCurrentIndex(Disable);

    apply();

    EXPECT_EQ(adapterCalls(), (std::vector<std::string>{"VBSetWLWEPStatus(0)", "VBSetWLRestartNIC()",
                                                         "VBQueryWLWEPStatus()", "VBQueryWLDefaultKeyID()"}));
    EXPECT_EQ(driverValue("WEPStatus"), "0");
    EXPECT_EQ(driverValue("WEPDefaultKeyId"), "2");
    EXPECT_EQ(driverValue("WEPDefaultKeys"), "");
    EXPECT_EQ(driverValue("Keys\\Key2"), "abcdef0123");
    EXPECT_EQ(registry_.regRead(ownPath("KeyLength")), "0");
    EXPECT_EQ(registry_.regReadSecret(ownPath("NetworkKey2")), "abcdef0123");
}

TEST_F(SecurityPageTest, ApplyWithNoAdapterSelectedNamesNoDriverKey)
{
    {
        // The blocker keeps clearing the selection from running the list's handlers.
        const QSignalBlocker quiet(window_.linkInfoPage->AdapterList);
        window_.linkInfoPage->AdapterList->setCurrentRow(-1);
    }
    store({1, "", 0, 10, {"0123456789", "abcdef0123", "1111111111", "2222222222"}, 0, 2});
    refill();
    sec().KeyLength->setCurrentIndex(Disable);

    // With no adapter selected, Apply names no driver key and shows no message, but still stores
    // the length and disables Apply.
    apply();

    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(driverValue("WEPStatus"), "");
    EXPECT_EQ(registry_.regRead(ownPath("KeyLength")), "0");
    EXPECT_FALSE(sec().cmdSecApply->isEnabled());
}

TEST_F(SecurityPageTest, ApplyRefusesUntilTheKeysAreRight)
{
    struct Case {
        const char* name;
        std::array<QString, 4> typed; // empty: the box is not typed into
        bool passphrase;
        QString message;
    };
    // Each case must be refused with exactly one message, no adapter call, Apply left enabled and
    // the stored WEP-off length kept. A key of 10 asterisks typed after a change of key length
    // counts as empty, not as a key.
    const Case cases[] = {
        {"a typed key of the wrong length", {"0123456789", "012345678", "0123456789", "0123456789"}, false,
         "Standard keys should be 10 hexadecimal digits.\r\nPlease re-enter Key 2 ."},
        {"a key left empty after a change of key length", {"0123456789", "0123456789", "0123456789", "**********"},
         false, "You must key in four key value."},
        {"no passphrase", {}, true, "The PassPhrase is not given, please specify the desired PassPhrase."},
        // The box typed into is disabled by the passphrase choice: the focus
        // cannot go there, and the message comes all the same.
        {"a typed key in a box the passphrase choice disabled", {"12", {}, {}, {}}, true,
         "Standard keys should be 10 hexadecimal digits.\r\nPlease re-enter Key 1 ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(kWepOff);
        refill();
        sec().KeyLength->setCurrentIndex(Bits64);
        sec().ManualEntryOpt->setChecked(true);
        sec().HEXOption->setChecked(true);
        for (int n = 1; n <= 4; ++n) {
            // Boxes with no typed text keep the mask that refill left.
            if (!c.typed[static_cast<std::size_t>(n - 1)].isEmpty()) {
                keyBox(n).selectAll();
                keyboard::type(keyBox(n), c.typed[static_cast<std::size_t>(n - 1)]);
            }
        }
        if (c.passphrase)
            sec().PassPhraseOpt->setChecked(true);
        dialogs_.shown.clear();
        sim_.clearCallLog();

        apply();

        ASSERT_EQ(dialogs_.shown.size(), 1u);
        EXPECT_EQ(dialogs_.shown[0].text, c.message);
        EXPECT_EQ(adapterCalls(), std::vector<std::string>{});
        EXPECT_TRUE(sec().cmdSecApply->isEnabled());
        EXPECT_FALSE(window_.SubmitSecurity->isEnabled());
        EXPECT_EQ(registry_.regRead(ownPath("KeyLength")), "0");
    }
}

// Restore defaults clears the keys and turns WEP and 802.1x off, but only Apply would send the
// change.
TEST_F(SecurityPageTest, RestoreDefaultsTurnsWepOffWithoutSending)
{
    store({1, "", 0, 10, {"0123456789", "abcdef0123", "1111111111", "2222222222"}, 0, 2});
    refill();

    sec().cmdSecRestore->click();

    EXPECT_EQ(sec().KeyLength->currentIndex(), Disable);
    EXPECT_EQ(state().gstrWepKeys(1), "");
    EXPECT_FALSE(sec().Check802->isChecked());
    EXPECT_TRUE(sec().cmdSecApply->isEnabled());
    EXPECT_TRUE(sec().cmdSecUndo->isEnabled());
    EXPECT_EQ(adapterCalls(), std::vector<std::string>{});
}

TEST_F(SecurityPageTest, TransmitKeyChoiceMovesToItsBoxOnlyWhenEnabled)
{
    window_.show();
    QApplication::setActiveWindow(&window_);
    sec().KeyLength->setCurrentIndex(Bits64);
    sec().ManualEntryOpt->setChecked(true);

    // Choosing a transmit key focuses its box with all its text selected, and sets the key in use
    // for both station and access point.
    sec().DefaultKey3->setChecked(true);
    EXPECT_EQ(QApplication::focusWidget(), &keyBox(3));
    EXPECT_EQ(keyBox(3).selectedText(), keyBox(3).text());
    EXPECT_EQ(state().gCurConfig.KeyInUse, 3);
    EXPECT_EQ(state().gCurConfig.AP_KeyInUse, 3);

    // Once the passphrase choice disables the boxes, the choice only updates the transmit-key
    // flag.
    sec().PassPhraseOpt->setChecked(true); // the key boxes are disabled now
    sec().DefaultKey2->setChecked(true);
    EXPECT_NE(QApplication::focusWidget(), &keyBox(2));
    EXPECT_EQ(state().gStateFlags(kFlagTransmitKey), 2);
}

class SecurityJoin : public SecurityPageTest {
protected:
    // The simulated world gets a WEP network whose key is "0A1B2C3D4E".
    void SetUp() override { open({.harbourWepKey = "0A1B2C3D4E"}); }
};

TEST_F(SecurityJoin, StationJoinsTheWepNetworkOnlyWithItsKey)
{
    struct Case {
        const char* name;
        QString transmitKey;
        int32_t port;
        TrayIcon::Colour icon;
    };
    // The keys differ only in the last digit; the right key must give port status 3 and a green
    // tray icon, and the wrong key status 1 and a red icon.
    const Case cases[] = {
        {"the network's key", "0a1b2c3d4e", 3, TrayIcon::Colour::Green},
        {"a wrong key", "0a1b2c3d4f", 1, TrayIcon::Colour::Red},
    };
    form_.addTrayIcon();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setCurrentIndex emits no change for the index already shown, so 128-bit is chosen first
        // to make 64-bit a change on every pass.
        sec().KeyLength->setCurrentIndex(Bits128);
        sec().KeyLength->setCurrentIndex(Bits64);
        sec().ManualEntryOpt->setChecked(true);
        sec().HEXOption->setChecked(true);
        sec().DefaultKey1->setChecked(true);
        // Only key 1 differs by case, and a lower-case key still joins the upper-case network key.
        typeKeys({c.transmitKey, "0A1B2C3D4E", "0A1B2C3D4E", "0A1B2C3D4E"});

        apply();
        // The timer handler is run directly to read the link state after Apply.
        form_.Timer2_Timer();

        EXPECT_EQ(portStatus(), c.port);
        EXPECT_EQ(tray_.colour(), c.icon);
    }
}

} // namespace
