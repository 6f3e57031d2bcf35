#pragma once

// The hive held in memory: keys with their values and subkeys, both kept in the
// order they were created and found without regard to case.

#include "platform/registry/hive.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace registry {

struct KeyNode {
    std::string name;
    std::vector<std::pair<std::string, Value>> values;
    std::vector<KeyNode> subkeys;

    KeyNode* findSubkey(std::string_view subkeyName);
    const KeyNode* findSubkey(std::string_view subkeyName) const;
    // The subkey of that name, appended when missing.
    KeyNode& subkey(std::string_view subkeyName);
    bool eraseSubkey(std::string_view subkeyName);

    const Value* findValue(std::string_view valueName) const;
    // Sets or adds the value; an existing value keeps the spelling of its name.
    // Returns false when the value already held exactly this.
    bool setValue(std::string_view valueName, const Value& value);
    bool eraseValue(std::string_view valueName);
};

// The key at the end of the path components below the tree's top node (whose
// subkeys are the root keys); nullptr when it does not exist.
const KeyNode* findKey(const KeyNode& top, const std::vector<std::string>& parts);
KeyNode* findKey(KeyNode& top, const std::vector<std::string>& parts);
// The key at the end of the path, creating missing keys on the way.
KeyNode& makeKey(KeyNode& top, const std::vector<std::string>& parts);

} // namespace registry
