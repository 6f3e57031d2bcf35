#pragma once

// Probes of the registry by key handle: does a value exist, and deleting a key
// with everything below it.

#include "platform/registry/registry_api.h"

#include <cstdint>
#include <string>
#include <string_view>

// What a probed value holds: a text (with its terminating NUL) or a number.
struct ProbedValue {
    std::string text;
    uint32_t number = 0;
};

// 0 when the value exists as text or number; otherwise the registry's status
// (2 for a missing key or value), or -1 for a value of another type.
int16_t regCheckValue(registry::KeyApi& keys, registry::KeyHandle hKey, std::string_view subkeyPath,
                      std::string_view valueName);

// Reads the value of an open key; the status as regCheckValue gives it.
int32_t regQueryValue(registry::KeyApi& keys, registry::KeyHandle key, std::string_view valueName,
                      ProbedValue& value);

// Deletes the key at keyPath below hKey and everything below it; true when the
// key itself is gone. Nothing above the key is touched: an empty or invalid
// path deletes nothing.
bool regDeleteKeyTree(registry::KeyApi& keys, registry::KeyHandle hKey, std::string_view keyPath);
