#include "platform/registry/key_tree.h"

#include "platform/registry/key_path.h"

#include <algorithm>

namespace registry {

namespace {

template <typename Range>
auto findNamed(Range& range, std::string_view name, auto nameOf)
{
    return std::find_if(range.begin(), range.end(),
                        [&](const auto& item) { return equalsIgnoreCase(nameOf(item), name); });
}

template <typename Items>
bool eraseNamed(Items& items, std::string_view name, auto nameOf)
{
    auto it = findNamed(items, name, nameOf);
    if (it == items.end())
        return false;
    items.erase(it);
    return true;
}

const std::string& keyName(const KeyNode& key) { return key.name; }
const std::string& valueName(const std::pair<std::string, Value>& entry) { return entry.first; }

} // namespace

KeyNode* KeyNode::findSubkey(std::string_view subkeyName)
{
    auto it = findNamed(subkeys, subkeyName, keyName);
    return it == subkeys.end() ? nullptr : &*it;
}

const KeyNode* KeyNode::findSubkey(std::string_view subkeyName) const
{
    auto it = findNamed(subkeys, subkeyName, keyName);
    return it == subkeys.end() ? nullptr : &*it;
}

KeyNode& KeyNode::subkey(std::string_view subkeyName)
{
    if (KeyNode* found = findSubkey(subkeyName))
        return *found;
    KeyNode& added = subkeys.emplace_back();
    added.name = subkeyName;
    return added;
}

bool KeyNode::eraseSubkey(std::string_view subkeyName)
{
    return eraseNamed(subkeys, subkeyName, keyName);
}

const Value* KeyNode::findValue(std::string_view name) const
{
    auto it = findNamed(values, name, valueName);
    return it == values.end() ? nullptr : &it->second;
}

bool KeyNode::setValue(std::string_view name, const Value& value)
{
    auto it = findNamed(values, name, valueName);
    if (it == values.end()) {
        values.emplace_back(std::string(name), value);
        return true;
    }
    if (it->second.type == value.type && it->second.data == value.data)
        return false;
    it->second = value;
    return true;
}

bool KeyNode::eraseValue(std::string_view name)
{
    return eraseNamed(values, name, valueName);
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
