/*
 * Maps numeric handles to full key paths and passes each call to the hive by path. openKey records
 * the path under a fresh id in openKeys_. Every other call resolves its handle through pathOf,
 * where kLocalMachine always gives the root. A handle holds only a path, so after its key is
 * deleted, calls on it are answered from whatever the hive holds at that path.
 */
#include "platform/registry/registry_api.h"

namespace registry {

namespace {

const std::string kLocalMachinePath = "HKEY_LOCAL_MACHINE";

} // namespace

KeyApi::KeyApi(Hive& hive) : hive_(hive) {}

const std::string* KeyApi::pathOf(KeyHandle key) const
{
    if (key == kLocalMachine)
        return &kLocalMachinePath;
    auto it = openKeys_.find(key.id);
    return it == openKeys_.end() ? nullptr : &it->second;
}

std::string KeyApi::joinPath(const std::string& parentPath, std::string_view subkeyPath)
{
    // An empty subkey path names the parent itself, which lets openKey open a key once more and
    // deleteKey remove it.
    if (subkeyPath.empty())
        return parentPath;
    return parentPath + "\\" + std::string(subkeyPath);
}

OpenResult KeyApi::openKey(KeyHandle parent, std::string_view subkeyPath)
{
    const std::string* parentPath = pathOf(parent);
    if (!parentPath)
        return {Status::InvalidHandle, {}};
    std::string path = joinPath(*parentPath, subkeyPath);
    if (!hive_.keyExists(path))
        return {Status::NotFound, {}};
    // Handle numbers are never reused, and never reach the predefined ones.
    if (nextId_ >= kLocalMachine.id)
        return {Status::Error, {}};
    // Ids count up from 1. Once the next id would reach 0x80000002, the predefined handle's id,
    // every later openKey fails.
    const KeyHandle handle{nextId_++};
    openKeys_.emplace(handle.id, std::move(path));
    return {Status::Success, handle};
}

QueryResult KeyApi::queryValue(KeyHandle key, std::string_view valueName)
{
    const std::string* path = pathOf(key);
    if (!path)
        return {Status::InvalidHandle, REG_NONE, {}};
    std::optional<Value> value = hive_.getValue(*path, valueName);
    if (!value)
        return {Status::NotFound, REG_NONE, {}};
    return {Status::Success, value->type, std::move(value->data)};
}

Status KeyApi::closeKey(KeyHandle key)
{
    if (key == kLocalMachine)
        return Status::Success;
    // Closing kLocalMachine succeeds and changes nothing. Any other id that is not open, including
    // one already closed, gives InvalidHandle.
    return openKeys_.erase(key.id) == 1 ? Status::Success : Status::InvalidHandle;
}

Status KeyApi::deleteKey(KeyHandle key, std::string_view subkeyName)
{
    const std::string* parentPath = pathOf(key);
    if (!parentPath)
        return Status::InvalidHandle;
    const std::string path = joinPath(*parentPath, subkeyName);
    // Checked first so that a missing key reports NotFound; a false from the hive, as for a key
    // with subkeys, reports Error.
    if (!hive_.keyExists(path))
        return Status::NotFound;
    return hive_.deleteKey(path) ? Status::Success : Status::Error;
}

EnumResult KeyApi::enumKey(KeyHandle key, uint32_t index)
{
    const std::string* path = pathOf(key);
    if (!path)
        return {Status::InvalidHandle, {}};
    if (!hive_.keyExists(*path))
        return {Status::NotFound, {}};
    // The names are fetched again on each call, so an enumeration sees keys added or removed
    // between calls.
    std::vector<std::string> names = hive_.subkeys(*path);
    if (index >= names.size())
        return {Status::NoMoreItems, {}};
    return {Status::Success, std::move(names[index])};
}

Status KeyApi::setDefaultValue(KeyHandle parent, std::string_view subkeyPath, uint32_t type, std::string_view text)
{
    const std::string* parentPath = pathOf(parent);
    if (!parentPath)
        return Status::InvalidHandle;
    // Other types are refused before the hive is changed.
    if (type != REG_SZ)
        return Status::Error;
    return hive_.setValue(joinPath(*parentPath, subkeyPath), "", Value::text(text)) ? Status::Success
                                                                                   : Status::Error;
}

} // namespace registry
