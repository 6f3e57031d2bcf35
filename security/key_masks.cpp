#include "security/key_masks.h"

#include "core/hex_text.h"
#include "core/main_form.h"
#include "platform/forms/string_table.h"
#include "security/security_page.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <array>
#include <optional>

namespace {

constexpr int kKeyLength64 = 1;
constexpr int kKeyLength128 = 2;

// Every mask begins with these; a box that does is taken to hold no typed key.
const QString kMaskStart = QStringLiteral("*****");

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

std::array<QLineEdit*, 4> keyBoxes(const SecurityPage& page)
{
    return {page.NetworkKey1, page.NetworkKey2, page.NetworkKey3, page.NetworkKey4};
}

bool refuseKey(MainForm& form, QLineEdit& box, const QString& message)
{
    box.setFocus();
    form.program.dialogs.messageBox(message, forms::MsgButtons::Ok, forms::MsgIcon::Question,
                                    forms::loadString(1072));
    return false;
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
    const bool ascii = page.ASCIIOption->isChecked();
    if (!ascii && !page.HEXOption->isChecked())
        return;
    const std::optional<KeyFormat> format = keyFormat(page.KeyLength->currentIndex(), ascii);
    if (!format)
        return;
    for (QLineEdit* box : keyBoxes(page)) {
        box->setMaxLength(format->characters);
        box->setText(QString(format->characters, u'*'));
    }
}

bool checkKeyValid(MainForm& form, QLineEdit& ocontrol, int16_t keyid)
{
    const QString text = ocontrol.text();
    if (text.startsWith(kMaskStart))
        return true;

    const SecurityPage& page = *form.w.securityPage;
    const bool ascii = page.ASCIIOption->isChecked();
    if (const std::optional<KeyFormat> format = keyFormat(page.KeyLength->currentIndex(), ascii)) {
        if (text.size() != format->characters)
            return refuseKey(form, ocontrol,
                             forms::loadString(format->wrongLengthMessage) + QStringLiteral("\r\n")
                                 + forms::loadString(1086) + QString::number(keyid) + QStringLiteral(" ."));
        ProgramState& state = form.state;
        (state.gStateFlags(kFlagOperatingMode) == 1 ? state.gCurConfig.AP_KeyMaxLength
                                                     : state.gCurConfig.KeyMaxLength) = format->characters;
    }

    for (const QChar c : text) {
        if (!isKeyCharacter(c, ascii))
            return refuseKey(form, ocontrol,
                             forms::loadString(1082) + QStringLiteral(" ") + QString::number(keyid)
                                 + QStringLiteral(" ") + forms::loadString(1083));
    }

    form.state.gstrWepKeys(keyid) = text.toLatin1().toStdString();
    return true;
}
