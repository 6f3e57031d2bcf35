#pragma once

// The WEP key boxes show a row of asterisks as long as a key of the selected
// format, never a stored key; a key typed over the mask is checked when the
// Security page is applied.

#include <cstdint>

class MainForm;
class QLineEdit;

// Checks the text of ocontrol, the key box of key keyid (1 to 4), against the
// key length and key type selected on the Security page. A mask passes and
// changes nothing. A valid key becomes gstrWepKeys(keyid), as typed, and the
// current mode's key characters field takes its format's length. Otherwise the
// box gets the focus, the reason is shown and the result is false.
bool checkKeyValid(MainForm& form, QLineEdit& ocontrol, int16_t keyid);
