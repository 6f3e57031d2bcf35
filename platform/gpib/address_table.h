#pragma once

// The map from GPIB address to the TCP endpoint of a LAN instrument.
// Entries read "board:primary=host:port", e.g. "0:20=127.0.0.1:5025"; host is a
// name, an IPv4 address or an IPv6 address in brackets. The table comes from
// GPIB_ADDRESSES (entries separated by commas) or, when that is unset or empty,
// from the file named by GPIB_ADDRESSES_FILE (one entry a line; blank lines and
// lines starting with '#' are skipped). Bad entries are left out with a message
// on stderr; nothing outside the table is ever connected to.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gpib {

struct GpibAddress {
    int board = 0;
    int primary = 0;
    bool operator==(const GpibAddress&) const = default;
};

struct Endpoint {
    std::string host; // without the brackets of an IPv6 address
    std::string port; // decimal digits, 1..65535
    bool operator==(const Endpoint&) const = default;
};

struct AddressEntry {
    GpibAddress address;
    Endpoint endpoint;
    bool operator==(const AddressEntry&) const = default;
};

// Parses one entry; on failure returns the reason.
std::variant<AddressEntry, std::string> parseAddressEntry(std::string_view text);

class AddressTable {
public:
    // Builds the table from entries, reporting each bad or repeated entry on
    // stderr under the name of its source.
    static AddressTable fromEntries(const std::vector<std::string_view>& texts, std::string_view source);
    static AddressTable fromList(std::string_view commaSeparated);
    static AddressTable fromFile(const std::string& path);
    // Reads GPIB_ADDRESSES or GPIB_ADDRESSES_FILE.
    static AddressTable fromEnvironment();

    std::optional<Endpoint> find(GpibAddress address) const;
    const std::vector<AddressEntry>& entries() const { return entries_; }

private:
    std::vector<AddressEntry> entries_;
};

} // namespace gpib
