#pragma once

// Registry values by full value path ("HKEY_LOCAL_MACHINE\<key path>\<value name>").
// Like the script host calls they stand for, these never report a failure: a
// write that cannot be done is lost, a read that cannot be done gives empty text.

#include "platform/registry/hive.h"
#include "platform/registry/registry_api.h"
#include "platform/registry/secret_protection.h"

#include <cstdint>
#include <string>
#include <string_view>

class RegEdit {
public:
    RegEdit(registry::Hive& hive, registry::SecretProtection& secrets);

    // A text value; missing keys are created on the way.
    void regWriteString(std::string_view valuePath, std::string_view text);
    // A number value from a signed 16-bit number (-1 is stored as 0xFFFFFFFF).
    void regWriteDword(std::string_view valuePath, int16_t number);
    // A text as stored, a number as signed decimal text; empty for a missing
    // value or a value of another type.
    std::string regRead(std::string_view valuePath);
    void regDelete(std::string_view valuePath);

    // WEP keys and passphrases under the program's own key: stored protected,
    // read back from the protected form or, failing that, as plain text. When
    // the machine key is out of reach the secret is not written at all.
    void regWriteSecret(std::string_view valuePath, std::string_view text);
    std::string regReadSecret(std::string_view valuePath);

    registry::Hive& hive() { return hive_; }
    // Key handles over the same hive, for the registry probes.
    registry::KeyApi& keys() { return keys_; }

private:
    registry::Hive& hive_;
    registry::SecretProtection& secrets_;
    registry::KeyApi keys_;
};
