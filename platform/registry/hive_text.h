#pragma once

// The hive's text form, in the style of a registry export:
//
//   Tessel registry hive, version 1
//
//   [HKEY_LOCAL_MACHINE\Software\Morvane Corporation]
//   @="default value"
//   "SSID"="text"
//   "Channel"=dword:0000000b
//   "Blob"=hex(3):01,ff
//
// Every key is written with its full path, parents before children, keys and
// values in creation order. Inside quotes a backslash escapes '\' and '"', and
// "\xhh" stands for any byte below 0x20 or above 0x7e. In key lines "%hh" does
// the same (and stands for '%' itself), since '\' separates the key names.
// The file is plain ASCII whatever bytes the names and texts hold; bytes above
// 0x7f are also read raw, as a hand-edited file may hold them.

#include "platform/registry/key_tree.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace registry {

struct HiveTextError {
    std::size_t line = 0; // 1-based
    std::string what;
};

// expectedSize: room to reserve for the text, such as the size of the last one.
std::string formatHive(const KeyNode& top, std::size_t expectedSize = 0);

// Fills top (expected empty) from the text. An empty text is an empty hive.
std::optional<HiveTextError> parseHive(std::string_view text, KeyNode& top);

} // namespace registry
