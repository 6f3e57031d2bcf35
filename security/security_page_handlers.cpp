/*
 * Connects the Security tab's widgets to handlers that keep gCurConfig, the key strings in
 * gstrWepKeys and the program's flags in step with the page. Changing the key length, key type,
 * transmit key or a key's text marks the keys dirty and enables Undo and Apply; it also enables
 * SubmitSecurity when the new value differs from the stored one. Typing into a key box sets that
 * key's typed flag, which Apply checks. The passphrase box turns its text into the four keys
 * through a library loaded from the application directory, and remembers what it last generated
 * from.
 */
#include "security/security_page_handlers.h"

#include "core/main_form.h"
#include "pages/stored_settings.h"
#include "passkey/warnoc.h"
#include "platform/forms/text_helpers.h"
#include "security/security_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

constexpr int kKeyLengthOff = 0;
constexpr int kKeyLength64 = 1;
constexpr int kKeyLength128 = 2;
constexpr int kDigitsPer64BitKey = 10;
// What the passphrase functions are given to write into: room for either key text.
constexpr std::size_t kPassphraseBufferSize = 50;

} // namespace

// The callback shows each message the library reports in a critical message box; PassPhrase_KeyUp
// catches the matching failure and leaves the keys unchanged.
SecurityPageHandlers::SecurityPageHandlers(MainForm& form)
    : form(form), page(*form.w.securityPage), program(form.program), state(form.state),
      passkeys_(QCoreApplication::applicationDirPath().toStdString() + "/libWarnoc.so",
                [this](const std::string& message) {
                    program.dialogs.messageBox(QString::fromStdString(message), forms::MsgButtons::Ok,
                                               forms::MsgIcon::Critical, std::nullopt);
                })
{
    connectHandlers();
}

// n must be 1 to 4; any other value indexes past the array.
QLineEdit& SecurityPageHandlers::keyBox(int n)
{
    QLineEdit* const boxes[] = {page.NetworkKey1, page.NetworkKey2, page.NetworkKey3, page.NetworkKey4};
    return *boxes[n - 1];
}

void SecurityPageHandlers::connectHandlers()
{
    // This signal also fires when code sets the index, as Restore does, so KeyLength_Click runs
    // for those changes too and empties the keys.
    connect(page.KeyLength, &QComboBox::currentIndexChanged, this, [this] { KeyLength_Click(); });
    auto onSelected = [this](QRadioButton* option, void (SecurityPageHandlers::*handler)()) {
        // toggled fires both for the option turned on and for the one turned off, and also for
        // setChecked from code. Only "on" runs the handler, so PassPhraseOpt_Click checking
        // HEXOption also runs HEXOption_Click.
        connect(option, &QRadioButton::toggled, this, [this, handler](bool on) {
            if (on)
                (this->*handler)();
        });
    };
    onSelected(page.ASCIIOption, &SecurityPageHandlers::ASCIIOption_Click);
    onSelected(page.HEXOption, &SecurityPageHandlers::HEXOption_Click);
    onSelected(page.ManualEntryOpt, &SecurityPageHandlers::ManualEntryOpt_Click);
    onSelected(page.PassPhraseOpt, &SecurityPageHandlers::PassPhraseOpt_Click);
    onSelected(page.DefaultKey1, &SecurityPageHandlers::DefaultKey1_Click);
    onSelected(page.DefaultKey2, &SecurityPageHandlers::DefaultKey2_Click);
    onSelected(page.DefaultKey3, &SecurityPageHandlers::DefaultKey3_Click);
    onSelected(page.DefaultKey4, &SecurityPageHandlers::DefaultKey4_Click);
    for (int n = 1; n <= 4; ++n) {
        // textChanged also fires for setText, so keys filled in from a passphrase mark the keys
        // dirty and enable Apply; textEdited fires only for the user's edits.
        connect(&keyBox(n), &QLineEdit::textChanged, this, [this, n] { keyTextChanged(n); });
        // A key given without a key press (a paste from the menu, a drop, an
        // input method) is typed all the same, and checked by Apply.
        connect(&keyBox(n), &QLineEdit::textEdited, this, [this, n] { markTyped(n); });
        keyBox(n).installEventFilter(this);
    }
    page.PassPhrase->installEventFilter(this);
    // A passphrase given without a key release makes the keys as typing does.
    connect(page.PassPhrase, &QLineEdit::textEdited, this, [this] { PassPhrase_KeyUp(); });
    connect(page.cmdSecRestore, &QPushButton::clicked, this, &SecurityPageHandlers::cmdSecRestore_Click);
    connect(page.cmdSecUndo, &QPushButton::clicked, this, &SecurityPageHandlers::cmdSecUndo_Click);
    connect(page.cmdSecApply, &QPushButton::clicked, this, &SecurityPageHandlers::cmdSecApply_Click);
}

bool SecurityPageHandlers::eventFilter(QObject* watched, QEvent* event)
{
    MaskBox& passPhrase = *page.PassPhrase;
    if (watched == &passPhrase) {
        if (event->type() == QEvent::KeyRelease)
            PassPhrase_KeyUp();
        else if (event->type() == QEvent::FocusIn && passPhrase.showsMask())
            selectAllOnFocus(passPhrase, *static_cast<QFocusEvent*>(event));
        // Returning false lets every watched event go on to the box itself.
        return false;
    }
    for (int n = 1; n <= 4; ++n) {
        QLineEdit& box = keyBox(n);
        if (watched != &box)
            continue;
        if (event->type() == QEvent::KeyPress)
            markTyped(n);
        else if (event->type() == QEvent::FocusIn)
            selectAllOnFocus(box, *static_cast<QFocusEvent*>(event));
    }
    return false;
}

void SecurityPageHandlers::selectAllText(QLineEdit& box)
{
    box.setSelection(0, static_cast<int>(box.text().size()));
}

void SecurityPageHandlers::selectAllOnFocus(QLineEdit& box, const QFocusEvent& event)
{
    // Back from the box's own menu the box had the focus all along.
    if (event.reason() == Qt::PopupFocusReason)
        return;
    selectAllText(box);
    // A click places the cursor after the focus has come: select once it has.
    if (event.reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, &box, [&box] { selectAllText(box); });
}

void SecurityPageHandlers::editedPage()
{
    page.cmdSecUndo->setEnabled(true);
    page.cmdSecApply->setEnabled(true);
}

// Whatever the length, the boxes first show neutral text. Off disables both key-source options,
// the passphrase box, the key boxes and the transmit keys. For 64 or 128 bits the passphrase box
// is enabled only with a passphrase source, and the key boxes only with manual entry.
void SecurityPageHandlers::KeyLength_Click()
{
    for (int n = 1; n <= 4; ++n)
        showNeutralText(n);

    const int keyLength = page.KeyLength->currentIndex();
    if (keyLength == kKeyLengthOff) {
        for (QWidget* control : {static_cast<QWidget*>(page.PassPhraseOpt), static_cast<QWidget*>(page.ManualEntryOpt),
                                 static_cast<QWidget*>(page.PassPhrase)})
            control->setEnabled(false);
        setWepInterface(false);
        setDefaultKey(false);
    } else if (keyLength == kKeyLength64 || keyLength == kKeyLength128) {
        page.PassPhraseOpt->setEnabled(true);
        page.ManualEntryOpt->setEnabled(true);
        const bool passphrase = page.PassPhraseOpt->isChecked();
        page.PassPhrase->setEnabled(passphrase);
        setWepInterface(!passphrase);
        setDefaultKey(true);
        state.gbWepKeysDirty = 1;
        // Emptying the key strings and marking them dirty means an Apply with manual entry is
        // refused (message 1077) until all four keys are given again.
        state.gstrWepKeys.fill(std::string());
        forgetGeneratedKeys();
    }

    // Compared with the stored length of the current mode's half: for example, stored 1 and chosen
    // 2 enables SubmitSecurity. Nothing here turns it off again, so choosing 1 again leaves it
    // enabled.
    const int32_t stored = state.gStateFlags(kFlagOperatingMode) == 1 ? state.gCurConfig.AP_KeyLength
                                                                        : state.gCurConfig.KeyLength;
    if (!form.w.SubmitSecurity->isEnabled() && keyLength != stored)
        form.w.SubmitSecurity->setEnabled(true);

    setKeyMask();
    editedPage();
}

void SecurityPageHandlers::keyTypeClicked(int32_t keyType)
{
    // While the busy flag is nonzero a key-type change does nothing at all: no mask, no dirty
    // flag, no emptied keys.
    if (state.gStateFlags(kFlagBusy) != 0)
        return;
    setKeyMask();
    state.gbWepKeysDirty = 1;
    state.gCurConfig.KeyType = keyType;
    state.gstrWepKeys.fill(std::string());
    forgetGeneratedKeys();
    editedPage();
}

void SecurityPageHandlers::ManualEntryOpt_Click()
{
    page.PassPhrase->setEnabled(false);
    setWepInterface(true);
    const int32_t keyType = state.gStateFlags(kFlagOperatingMode) == 1 ? state.gCurConfig.AP_KeyType
                                                                         : state.gCurConfig.KeyType;
    (keyType != 0 ? page.ASCIIOption : page.HEXOption)->setChecked(true);
}

void SecurityPageHandlers::PassPhraseOpt_Click()
{
    // Keys made from a passphrase are hexadecimal.
    page.HEXOption->setChecked(true);
    page.PassPhrase->setEnabled(true);
    setWepInterface(false);
}

void SecurityPageHandlers::defaultKeyClicked(int16_t n)
{
    QRadioButton* const options[] = {page.DefaultKey1, page.DefaultKey2, page.DefaultKey3, page.DefaultKey4};
    QLineEdit& box = keyBox(n);
    // Focus moves to the key only when not busy and both the option and its box are enabled; the
    // choice itself is recorded in every case.
    if (state.gStateFlags(kFlagBusy) == 0 && options[n - 1]->isEnabled() && box.isEnabled()) {
        box.setFocus();
        selectAllText(box);
    }
    // The transmit key goes into the flag Apply reads and into both halves of the record, whatever
    // the mode.
    state.gStateFlags(kFlagTransmitKey) = n;
    state.gCurConfig.KeyInUse = n;
    state.gCurConfig.AP_KeyInUse = n;
    editedPage();
}

void SecurityPageHandlers::setKeyInUse(int16_t keyInUse)
{
    state.gCurConfig.KeyInUse = keyInUse;
}

void SecurityPageHandlers::markTyped(int n)
{
    int32_t* const typed[] = {&state.gbKeyTyped1, &state.gbKeyTyped2, &state.gbKeyTyped3, &state.gbKeyTyped4};
    *typed[n - 1] = 1;
}

void SecurityPageHandlers::keyTextChanged(int n)
{
    const AdapterConfig& c = state.gCurConfig;
    const bool accessPoint = state.gStateFlags(kFlagOperatingMode) == 1;
    const FixedText<27>* const stored[] = {accessPoint ? &c.AP_NetworkKey1 : &c.NetworkKey1,
                                           accessPoint ? &c.AP_NetworkKey2 : &c.NetworkKey2,
                                           accessPoint ? &c.AP_NetworkKey3 : &c.NetworkKey3,
                                           accessPoint ? &c.AP_NetworkKey4 : &c.NetworkKey4};
    // SubmitSecurity is enabled only when not busy and the box text differs from the stored key of
    // the current mode's half; the dirty flag and Undo/Apply are set even while busy.
    if (state.gStateFlags(kFlagBusy) == 0 && !form.w.SubmitSecurity->isEnabled()
        && latin1(keyBox(n).text()) != stored[n - 1]->raw())
        form.w.SubmitSecurity->setEnabled(true);
    state.gbWepKeysDirty = 1;
    editedPage();
}

std::string SecurityPageHandlers::passPhraseInForce()
{
    // An edited box wins; otherwise the stored passphrase of the current mode is used. Apply
    // refuses (message 1089) when this is empty with a passphrase source and WEP on.
    if (page.PassPhrase->isModified())
        return forms::trimBlanks(latin1(page.PassPhrase->text()));
    const AdapterConfig& c = state.gCurConfig;
    return (state.gStateFlags(kFlagOperatingMode) == 1 ? c.AP_PassPhrase : c.PassPhrase).trimmed();
}

void SecurityPageHandlers::PassPhrase_KeyUp()
{
    // Until the user edits it the box shows the stored passphrase's mask, which
    // is no passphrase; and a key that changes no text (Tab, an arrow) changes no key.
    if (!page.PassPhrase->isModified())
        return;
    const std::string passphrase = forms::trimBlanks(latin1(page.PassPhrase->text()));
    const int keyLength = page.KeyLength->currentIndex();
    if (passphrase.empty() || (keyLength != kKeyLength64 && keyLength != kKeyLength128))
        return;
    // The source joins the length index and the text, for example "1:abc" and "2:abc", so
    // switching the length generates again, while the same pair twice in a row does nothing.
    const QString source = QString::number(keyLength) + u':' + QString::fromLatin1(passphrase);
    if (source == generatedFrom_)
        return;

    // Zero-filled with one byte to spare, so the string built from it is terminated even when the
    // library writes all 50 bytes.
    char buffer[kPassphraseBufferSize + 1] = {};
    try {
        if (keyLength == kKeyLength64)
            QV_CALL(passkeys_, Passphrase64, passphrase.c_str(), buffer);
        else
            QV_CALL(passkeys_, Passphrase128, passphrase.c_str(), buffer);
    } catch (const AdapterLibraryFailure&) {
        return; // reported by the failure handler; the keys stay as they were
    }
    const std::string keys(buffer);
    for (int n = 1; n <= 4; ++n) {
        // For 64 bits the code reads four 10-character keys back to back, so key 3 is characters
        // 20 to 29; for 128 bits every box gets the whole text.
        const std::string key = keyLength == kKeyLength64
                                    ? keys.substr(static_cast<std::size_t>((n - 1) * kDigitsPer64BitKey),
                                                  kDigitsPer64BitKey)
                                    : keys;
        keyBox(n).setText(QString::fromLatin1(key));
        // The key string is read back from the box, so it holds what the box kept after setText.
        state.gstrWepKeys(n) = latin1(keyBox(n).text());
    }
    // Set only after the library call succeeds; a failure returns earlier, so the next key release
    // tries again.
    generatedFrom_ = source;
}

void SecurityPageHandlers::cmdSecRestore_Click()
{
    const AdapterConfig& defaults = state.gDefaultConfig;
    const int32_t keyLength = state.gStateFlags(kFlagOperatingMode) == 1 ? defaults.AP_KeyLength : defaults.KeyLength;
    // A stored default outside the combo's range selects nothing (-1). Either way, an index change
    // runs KeyLength_Click through the signal.
    page.KeyLength->setCurrentIndex(keyLength >= 0 && keyLength < page.KeyLength->count() ? keyLength : -1);
    state.gstrWepKeys.fill(std::string()); // the default record holds no keys
    // Tells Apply to clear the stored secrets of empty keys, instead of keeping ones it cannot
    // read, and to send the driver the empty keys.
    state.wepKeysClearAsked = true;
    page.Check802->setChecked(false);
    editedPage();
}

void SecurityPageHandlers::cmdSecUndo_Click()
{
    form.SSTab1_Click(0);
}
