#pragma once

// The hive held in memory: keys with their values and subkeys, both kept in the
// order they were created and found without regard to case. Each key indexes
// its subkeys and values by name, so loading and changing a hive with many
// keys under one key costs time in proportion to their number.

#include "platform/registry/hive.h"
#include "platform/registry/key_path.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace registry {

// Items with a member `name`, in the order they were added, found by name
// without regard to case.
template <typename Item>
class NamedList {
public:
    Item* find(std::string_view name)
    {
        const auto it = index_.find(name);
        return it == index_.end() ? nullptr : &items_[it->second];
    }
    const Item* find(std::string_view name) const { return const_cast<NamedList*>(this)->find(name); }

    // Appends an item whose name is not in the list yet.
    Item& append(Item item)
    {
        Item& added = items_.emplace_back(std::move(item));
        index_.emplace(added.name, items_.size() - 1);
        return added;
    }

    bool erase(std::string_view name)
    {
        const auto it = index_.find(name);
        if (it == index_.end())
            return false;
        const std::size_t position = it->second;
        index_.erase(it);
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& entry : index_) {
            if (entry.second > position)
                --entry.second;
        }
        return true;
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    bool empty() const { return items_.empty(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return hashIgnoreCase(name); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const { return equalsIgnoreCase(a, b); }
    };

    std::vector<Item> items_;
    std::unordered_map<std::string, std::size_t, Hash, Equal> index_; // name -> position in items_
};

struct NamedValue {
    std::string name;
    Value value;
};

struct KeyNode {
    std::string name;
    NamedList<NamedValue> values;
    NamedList<KeyNode> subkeys;
    // The key's own lines in the file text (its key line and its value lines),
    // kept from one write to the next and emptied when its values change, so
    // that a write formats only the keys that changed. Empty: not made yet.
    mutable std::string text;

    KeyNode* findSubkey(std::string_view subkeyName) { return subkeys.find(subkeyName); }
    const KeyNode* findSubkey(std::string_view subkeyName) const { return subkeys.find(subkeyName); }
    // The subkey of that name, appended when missing.
    KeyNode& subkey(std::string_view subkeyName);
    bool eraseSubkey(std::string_view subkeyName) { return subkeys.erase(subkeyName); }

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
