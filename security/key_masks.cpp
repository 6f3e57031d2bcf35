// The WEP key boxes show a row of asterisks as long as a key of the selected
// format, never a stored key (the passphrase box too shows its passphrase so);
// a key typed over the mask is checked when the Security page is applied.

#include "security/security_page_handlers.h"

#include "core/hex_text.h"
#include "core/main_form.h"
#include "platform/forms/string_table.h"
#include "security/security_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <optional>

namespace {

constexpr int kKeyLength64 = 1;
constexpr int kKeyLength128 = 2;

const QString kNeutralText(kNeutralKeyLength, u'*');

struct KeyFormat {
    int characters;
    int wrongLengthMessage; // string id
};

// The format of a key length (the position in KeyLength) and key type; none
// while WEP is off or no length is selected.
std::optional<KeyFormat> keyFormat(int keyLength, bool ascii)
{
    switch (keyLength) {
    case kKeyLength64:
        return ascii ? KeyFormat{5, 1078} : KeyFormat{10, 1080};
    case kKeyLength128:
        return ascii ? KeyFormat{13, 1079} : KeyFormat{26, 1081};
    default:
        return std::nullopt;
    }
}

// The format selected on the page, when a key type is selected at all.
std::optional<KeyFormat> selectedFormat(const SecurityPage& page)
{
    const bool ascii = page.ASCIIOption->isChecked();
    if (!ascii && !page.HEXOption->isChecked())
        return std::nullopt;
    return keyFormat(page.KeyLength->currentIndex(), ascii);
}

// "Please re-enter Key 2 ." after the reason.
QString retypeMessage(const QString& reason, int16_t keyid)
{
    return reason + QStringLiteral("\r\n") + forms::loadString(1086) + QString::number(keyid) + QStringLiteral(" .");
}

// A key is sent as single-byte text: a character outside it cannot be part of one.
bool isKeyCharacter(QChar c, bool ascii)
{
    if (c.unicode() > 0xFF)
        return false;
    return ascii || hexDigitValue(c.toLatin1()) >= 0;
}

} // namespace

void SecurityPageHandlers::setKeyMask()
{
    const std::optional<KeyFormat> format = selectedFormat(page);
    if (!format)
        return;
    for (int n = 1; n <= 4; ++n) {
        keyBox(n).setMaxLength(format->characters);
        keyBox(n).setText(QString(format->characters, u'*'));
    }
}

void SecurityPageHandlers::setTBLength()
{
    const std::optional<KeyFormat> format = selectedFormat(page);
    if (!format)
        return;
    for (int n = 1; n <= 4; ++n)
        keyBox(n).setMaxLength(format->characters);
}

void SecurityPageHandlers::showNeutralText(int n)
{
    // A box cuts a text to its maximum length; the neutral text is longer than
    // some masks, and no key is typed over it.
    QLineEdit& box = keyBox(n);
    box.setMaxLength(std::max(box.maxLength(), kNeutralKeyLength));
    box.setText(kNeutralText);
}

void SecurityPageHandlers::maskKeys()
{
    for (int n = 1; n <= 4; ++n) {
        QLineEdit& box = keyBox(n);
        if (box.text() != kNeutralText) {
            state.gstrWepKeys(n) = box.text().toLatin1().toStdString();
            showNeutralText(n);
        }
    }
}

bool SecurityPageHandlers::checkKeyValid(QLineEdit& ocontrol, int16_t keyid)
{
    const bool ascii = page.ASCIIOption->isChecked();
    const std::optional<KeyFormat> format = keyFormat(page.KeyLength->currentIndex(), ascii);
    const QString text = ocontrol.text();
    // Only the mask itself means "no key typed": a key may well begin with asterisks.
    if (text == kNeutralText || (format && text == QString(format->characters, u'*')))
        return true;

    auto refuse = [&](const QString& message) {
        ocontrol.setFocus(); // a disabled box does not take it, and that is all
        program.dialogs.messageBox(message, forms::MsgButtons::Ok, forms::MsgIcon::Question, forms::loadString(1072));
        return false;
    };

    if (format) {
        if (text.size() != format->characters)
            return refuse(retypeMessage(forms::loadString(format->wrongLengthMessage), keyid));
        (state.gStateFlags(kFlagOperatingMode) == 1 ? state.gCurConfig.AP_KeyMaxLength
                                                     : state.gCurConfig.KeyMaxLength) = format->characters;
    }

    for (const QChar c : text) {
        if (!isKeyCharacter(c, ascii))
            return refuse(forms::loadString(1082) + QStringLiteral(" ") + QString::number(keyid) + QStringLiteral(" ")
                          + forms::loadString(1083));
    }
    // The adapter is sent the key without its outer blanks, and a key of that
    // length is another key or none: such a key is refused, not cut.
    if (text.startsWith(u' ') || text.endsWith(u' '))
        return refuse(retypeMessage(QStringLiteral("Keys should not begin or end with a blank."), keyid));

    state.gstrWepKeys(keyid) = text.toLatin1().toStdString();
    return true;
}
