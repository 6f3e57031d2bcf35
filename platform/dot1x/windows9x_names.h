#pragma once

// On Windows 9x the 802.1X client lists the adapters it knows under a product
// name of its own rather than their description: description, then the name.
// Note the two blanks in the R-510's name.

#include <array>

namespace dot1x {

struct Windows9xName {
    const char* description;
    const char* name;
};

inline constexpr std::array<Windows9xName, 4> kWindows9xNames{{
    {"Tessel R-410 IEEE 802.11b PCMCIA Adapter (5.0V)", "Tessel R-410 802.11b Wireless LAN"},
    {"IEEE 802.11b PCMCIA Wireless LAN Adapter (5.0V)", "IEEE 802.11b Wireless LAN (PCMCIA)"},
    {"Tessel R-510 IEEE 802.11b USB Adapter", "Tessel R-510  802.11b Wireless LAN"},
    {"IEEE 802.11b USB Wireless LAN Adapter", "IEEE 802.11b Wireless LAN (USB)"},
}};

} // namespace dot1x
