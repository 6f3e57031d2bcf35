/*
 * Probes the registry through a KeyApi by handle: checking that a value exists as text or a
 * number, reading it, and deleting a key tree. After each successful open the key is closed on
 * every return path. Statuses pass through as their integer codes, and -1 stands for a value of an
 * unsupported type or size.
 */
#include "core/registry_probes.h"

namespace {
int32_t code(registry::Status status)
{
    return static_cast<int32_t>(status);
}
} // namespace

int16_t regCheckValue(registry::KeyApi& keys, registry::KeyHandle hKey, std::string_view subkeyPath,
                      std::string_view valueName)
{
    const registry::OpenResult opened = keys.openKey(hKey, subkeyPath);
    // An open failure returns its status narrowed to 16 bits, and no handle is closed.
    if (opened.status != registry::Status::Success)
        return static_cast<int16_t>(code(opened.status));
    ProbedValue value;
    const int32_t status = regQueryValue(keys, opened.handle, valueName, value);
    // The key is closed whatever the query status.
    keys.closeKey(opened.handle);
    return static_cast<int16_t>(status);
}

int32_t regQueryValue(registry::KeyApi& keys, registry::KeyHandle key, std::string_view valueName,
                      ProbedValue& value)
{
    const registry::QueryResult result = keys.queryValue(key, valueName);
    if (result.status != registry::Status::Success)
        return code(result.status);
    switch (result.type) {
    case registry::REG_SZ:
        // The text keeps one appended NUL: "ab" is stored as three characters.
        value.text = result.data + '\0';
        return 0;
    case registry::REG_DWORD:
        // A DWORD with any size other than four bytes is treated like an unsupported type.
        if (result.data.size() != 4)
            return -1;
        // Assembled little-endian: bytes 2C 01 00 00 give 300.
        value.number = static_cast<uint32_t>(static_cast<unsigned char>(result.data[0]))
                       | static_cast<uint32_t>(static_cast<unsigned char>(result.data[1])) << 8
                       | static_cast<uint32_t>(static_cast<unsigned char>(result.data[2])) << 16
                       | static_cast<uint32_t>(static_cast<unsigned char>(result.data[3])) << 24;
        return 0;
    default:
        return -1;
    }
}

bool regDeleteKeyTree(registry::KeyApi& keys, registry::KeyHandle hKey, std::string_view keyPath)
{
    // Opening an empty path would name hKey itself, and so everything below it.
    if (keyPath.empty())
        return false;
    const registry::OpenResult opened = keys.openKey(hKey, keyPath);
    if (opened.status != registry::Status::Success)
        return false;

    // The empty name deletes the opened key itself; only if that fails are its subkeys removed
    // first.
    bool deleted = keys.deleteKey(opened.handle, "") == registry::Status::Success;
    if (!deleted) {
        for (;;) {
            // Index 0 each time, because deleting a subkey moves the next one down. The loop ends
            // when enumeration fails, a name is empty, or a subkey cannot be deleted, so it never
            // retries the same subkey forever.
            const registry::EnumResult first = keys.enumKey(opened.handle, 0);
            if (first.status != registry::Status::Success || first.name.empty()
                || !regDeleteKeyTree(keys, opened.handle, first.name))
                break;
        }
        // A second try once the subkeys are gone; its result is what the caller sees.
        deleted = keys.deleteKey(opened.handle, "") == registry::Status::Success;
    }
    keys.closeKey(opened.handle);
    return deleted;
}
