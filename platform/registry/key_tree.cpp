/*
 * Finds and creates keys one path component at a time through each key's case-blind subkey list.
 * Every value change empties the key's cached text, so the next write rebuilds it.
 */
#include "platform/registry/key_tree.h"

namespace registry {

KeyNode& KeyNode::subkey(std::string_view subkeyName)
{
    // An existing subkey comes back under its first spelling; the given name is used only when a
    // new subkey is appended.
    if (KeyNode* found = findSubkey(subkeyName))
        return *found;
    KeyNode added;
    added.name = subkeyName;
    return subkeys.append(std::move(added));
}

const Value* KeyNode::findValue(std::string_view name) const
{
    const NamedValue* found = values.find(name);
    return found ? &found->value : nullptr;
}

bool KeyNode::setValue(std::string_view name, const Value& value)
{
    NamedValue* found = values.find(name);
    if (!found) {
        values.append({std::string(name), value});
    } else {
        // Setting exactly what is held returns false without emptying text, so that key is not
        // formatted again.
        if (found->value.type == value.type && found->value.data == value.data)
            return false;
        found->value = value;
    }
    text.clear();
    return true;
}

bool KeyNode::eraseValue(std::string_view name)
{
    if (!values.erase(name))
        return false;
    text.clear();
    return true;
}

const KeyNode* findKey(const KeyNode& top, const std::vector<std::string>& parts)
{
    const KeyNode* key = &top;
    for (const std::string& part : parts) {
        key = key->findSubkey(part);
        if (!key)
            return nullptr;
    }
    return key;
}

KeyNode* findKey(KeyNode& top, const std::vector<std::string>& parts)
{
    return const_cast<KeyNode*>(findKey(static_cast<const KeyNode&>(top), parts));
}

KeyNode& makeKey(KeyNode& top, const std::vector<std::string>& parts)
{
    KeyNode* key = &top;
    for (const std::string& part : parts)
        key = &key->subkey(part);
    return *key;
}

} // namespace registry
