#pragma once

// The Security page's handlers: WEP key length, key source and type, the four
// key boxes, the transmit key, the passphrase, and the page's buttons. The page
// controller and the other pages reach them as form.security.X().
//
// The key boxes show masks; the key texts in force are gstrWepKeys, which the
// handlers here, the page loaders and checkKeyValid keep, and Apply sends.

#include "core/adapter_library.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

// The text the key-length handler shows before masking: 14 asterisks, the
// length of no key format.
inline constexpr int kNeutralKeyLength = 14;

class MainForm;
class QFocusEvent;
class QLineEdit;
class SecurityPage;
struct ProgramContext;
struct ProgramState;

class SecurityPageHandlers : public QObject {
public:
    explicit SecurityPageHandlers(MainForm& form);

    MainForm& form;
    SecurityPage& page;
    ProgramContext& program;
    ProgramState& state;

    void KeyLength_Click();
    void ASCIIOption_Click() { keyTypeClicked(1); }
    void HEXOption_Click() { keyTypeClicked(0); }
    void ManualEntryOpt_Click();
    void PassPhraseOpt_Click();
    void DefaultKey1_Click() { defaultKeyClicked(1); }
    void DefaultKey2_Click() { defaultKeyClicked(2); }
    void DefaultKey3_Click() { defaultKeyClicked(3); }
    void DefaultKey4_Click() { defaultKeyClicked(4); }
    void NetworkKey1_GotFocus() { selectAllText(keyBox(1)); }
    void NetworkKey2_GotFocus() { selectAllText(keyBox(2)); }
    void NetworkKey3_GotFocus() { selectAllText(keyBox(3)); }
    void NetworkKey4_GotFocus() { selectAllText(keyBox(4)); }
    void NetworkKey1_KeyDown() { markTyped(1); }
    void NetworkKey2_KeyDown() { markTyped(2); }
    void NetworkKey3_KeyDown() { markTyped(3); }
    void NetworkKey4_KeyDown() { markTyped(4); }
    void NetworkKey1_Change() { keyTextChanged(1); }
    void NetworkKey2_Change() { keyTextChanged(2); }
    void NetworkKey3_Change() { keyTextChanged(3); }
    void NetworkKey4_Change() { keyTextChanged(4); }
    // Generates the keys from the passphrase typed so far.
    void PassPhrase_KeyUp();
    void cmdSecRestore_Click();
    void cmdSecUndo_Click();
    void cmdSecApply_Click();

    // The key boxes' maximum length and mask for the selected key length and
    // type; nothing while WEP is off or no key type is selected.
    void setKeyMask();
    // Only the maximum length of setKeyMask, the texts untouched.
    void setTBLength();
    // Moves the key boxes' texts into gstrWepKeys and shows the neutral text instead.
    void maskKeys();
    // Checks the text of ocontrol, the key box of key keyid (1 to 4), against the
    // selected key length and type. A mask passes and changes nothing. A valid key
    // becomes gstrWepKeys(keyid), as typed, and the current mode's key characters
    // field takes its format's length. Otherwise the box gets the focus (when it
    // can take it), the reason is shown and the result is false.
    bool checkKeyValid(QLineEdit& ocontrol, int16_t keyid);
    // Enables or disables the key-type options, the key boxes and the Advanced
    // page's authentication list, together.
    void setWepInterface(bool bVisable);
    // Enables or disables the four transmit-key options.
    void setDefaultKey(bool bVisable);
    // Selects the whole text, so that typing replaces the mask.
    static void selectAllText(QLineEdit& box);
    // Sets the transmit key of the station settings.
    void setKeyInUse(int16_t keyInUse);

    // Key box 1 to 4.
    QLineEdit& keyBox(int n);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void keyTypeClicked(int32_t keyType);
    void defaultKeyClicked(int16_t n);
    // Key n was typed: a key pressed in its box, or its text edited another way.
    void markTyped(int n);
    void keyTextChanged(int n);
    void editedPage();
    // Shows the neutral text in key box n, whatever the box's maximum length.
    void showNeutralText(int n);
    static void selectAllOnFocus(QLineEdit& box, const QFocusEvent& event);
    // The passphrase in force: the box's text once the user has edited it, the
    // current mode's stored passphrase while the box shows its mask.
    std::string passPhraseInForce();
    void forgetGeneratedKeys() { generatedFrom_.clear(); }

    // libWarnoc.so, bound at the first key generation.
    AdapterLibrary passkeys_;
    // The passphrase and key length the boxes' keys were last generated from.
    QString generatedFrom_;
};
