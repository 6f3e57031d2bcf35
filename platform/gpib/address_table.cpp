/*
 * Parses address entries of the form board:primary=host:port and builds AddressTable from a
 * comma-separated environment list or from a size-limited regular file. Each source is split into
 * raw texts. fromEntries trims each text, parses it with parseAddressEntry and appends it, and
 * reports on stderr each entry that fails or repeats an address already taken. parseAddressEntry
 * checks the address part with parseDecimal and hands the part after '=' to parseEndpoint, which
 * accepts an IPv6 host in brackets, or a plain name or IPv4 host. fromEnvironment reads the
 * variables afresh at every call.
 */
#include "platform/gpib/address_table.h"

#include "platform/gpib/gpib.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gpib {
namespace {

constexpr int kMaxBoard = 31;
// 253 is the longest textual DNS name; the same cap also applies to an IPv6 text in brackets.
constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxFileSize = 64 * 1024;

// Accepts only decimal digits that cover the whole text, in 0..max. A '-' sign parses but fails
// the range check; '+' or blanks make from_chars fail.
std::optional<int> parseDecimal(std::string_view text, int max)
{
    // Texts over five characters are refused before parsing, so '000020' fails although its value
    // is 20.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 0 || value > max)
        return std::nullopt;
    return value;
}

bool isHostNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Drops blanks and tabs at both ends and a carriage return at the end, so the lines of a file with
// CRLF line ends still parse.
std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// The entry as it may be shown in a message: printable and short.
std::string printable(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, 80))
        shown += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (text.size() > 80)
        shown += "...";
    return shown;
}

std::variant<Endpoint, std::string> parseEndpoint(std::string_view text)
{
    std::string_view host;
    std::string_view rest;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos)
            return std::string("unclosed '[' in the host");
        host = text.substr(1, close - 1);
        rest = text.substr(close + 1);
        if (host.empty() || host.find_first_not_of(":.0123456789abcdefABCDEF") != std::string_view::npos
            || host.find(':') == std::string_view::npos)
            return std::string("the host in brackets is not an IPv6 address");
        if (rest.empty() || rest.front() != ':')
            return std::string("missing ':port' after the host");
        rest.remove_prefix(1);
    } else {
        // Because the split is at the last colon, an IPv6 text without brackets such as '::1:5025'
        // leaves '::1' as the host, which the character check then refuses.
        const auto colon = text.rfind(':');
        if (colon == std::string_view::npos)
            return std::string("missing ':port' after the host");
        host = text.substr(0, colon);
        rest = text.substr(colon + 1);
        if (host.empty())
            return std::string("empty host");
        for (char c : host)
            if (!isHostNameChar(c))
                return std::string("the host holds a character other than letters, digits, '.' and '-'");
        if (host.front() == '-' || host.front() == '.')
            return std::string("the host starts with '") + host.front() + "'";
    }
    if (host.size() > kMaxHostLength)
        return std::string("the host is too long");
    // Port 0 parses but is refused, so ports run 1..65535.
    const auto port = parseDecimal(rest, 65535);
    if (!port || *port == 0)
        return std::string("the port is not a number from 1 to 65535");
    return Endpoint{std::string(host), std::to_string(*port)};
}

} // namespace

std::variant<AddressEntry, std::string> parseAddressEntry(std::string_view text)
{
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::string("missing '=' between address and endpoint");
    const std::string_view address = text.substr(0, equals);
    // The first colon separates board from primary; a second colon leaves a non-digit in the
    // primary, which parseDecimal refuses.
    const auto colon = address.find(':');
    if (colon == std::string_view::npos)
        return std::string("the address is not board:primary");
    const auto board = parseDecimal(address.substr(0, colon), kMaxBoard);
    if (!board)
        return std::string("the board is not a number from 0 to ") + std::to_string(kMaxBoard);
    const auto primary = parseDecimal(address.substr(colon + 1), kMaxPrimaryAddress);
    if (!primary)
        return std::string("the primary address is not a number from 0 to ") + std::to_string(kMaxPrimaryAddress);
    auto endpoint = parseEndpoint(text.substr(equals + 1));
    if (auto* reason = std::get_if<std::string>(&endpoint))
        return std::move(*reason);
    return AddressEntry{{*board, *primary}, std::get<Endpoint>(std::move(endpoint))};
}

AddressTable AddressTable::fromEntries(const std::vector<std::string_view>& texts, std::string_view source)
{
    AddressTable table;
    for (std::string_view raw : texts) {
        const std::string_view text = trimBlanks(raw);
        // Blank entries, such as those that a trailing comma or an empty line yields, are skipped
        // without a message.
        if (text.empty())
            continue;
        auto parsed = parseAddressEntry(text);
        std::string reason;
        if (auto* entry = std::get_if<AddressEntry>(&parsed)) {
            // The first entry for an address wins; later entries with the same board and primary
            // are reported and dropped.
            if (!table.find(entry->address)) {
                table.entries_.push_back(std::move(*entry));
                continue;
            }
            reason = "the address is already in the table";
        } else {
            reason = std::get<std::string>(parsed);
        }
        // source is a string_view and not NUL-terminated, so it is printed with an explicit
        // length.
        std::fprintf(stderr, "gpib-32: %.*s: ignoring address entry \"%s\": %s\n", static_cast<int>(source.size()),
                     source.data(), printable(text).c_str(), reason.c_str());
    }
    return table;
}

AddressTable AddressTable::fromList(std::string_view commaSeparated)
{
    std::vector<std::string_view> texts;
    std::size_t start = 0;
    // Using <= keeps the text after the last comma, even when it is empty: 'a,b,' yields 'a', 'b'
    // and '', and an empty list yields one empty text. fromEntries skips the empty ones.
    while (start <= commaSeparated.size()) {
        const auto comma = std::min(commaSeparated.find(',', start), commaSeparated.size());
        texts.push_back(commaSeparated.substr(start, comma - start));
        start = comma + 1;
    }
    return fromEntries(texts, "GPIB_ADDRESSES");
}

AddressTable AddressTable::fromFile(const std::string& path)
{
    // Opened without blocking and checked before reading: a FIFO or a device
    // named here would otherwise hold the caller's first bus call forever.
    const int file = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file < 0) {
        std::fprintf(stderr, "gpib-32: GPIB_ADDRESSES_FILE: cannot read \"%s\"\n", printable(path).c_str());
        return {};
    }
    struct stat info {};
    if (::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(file);
        std::fprintf(stderr, "gpib-32: GPIB_ADDRESSES_FILE: \"%s\" is not a regular file\n", printable(path).c_str());
        return {};
    }
    // One byte more than the limit is read, so a file over the limit is detected without reading
    // all of it.
    std::string content(kMaxFileSize + 1, '\0');
    std::size_t length = 0;
    while (length < content.size()) {
        const ssize_t n = ::read(file, content.data() + length, content.size() - length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(file);
            std::fprintf(stderr, "gpib-32: GPIB_ADDRESSES_FILE: cannot read \"%s\"\n", printable(path).c_str());
            return {};
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
    }
    ::close(file);
    if (length > kMaxFileSize) {
        std::fprintf(stderr, "gpib-32: GPIB_ADDRESSES_FILE: \"%s\" is larger than %zu bytes\n",
                     printable(path).c_str(), kMaxFileSize);
        return {};
    }
    content.resize(length);

    std::vector<std::string_view> texts;
    std::string_view rest(content);
    while (!rest.empty()) {
        // Taking the min with the size keeps a last line that has no line feed.
        const auto newline = std::min(rest.find('\n'), rest.size());
        const std::string_view line = rest.substr(0, newline);
        // Comment lines are dropped here by their first non-blank character; blank lines go on,
        // and fromEntries skips them.
        if (trimBlanks(line).substr(0, 1) != "#")
            texts.push_back(line);
        rest.remove_prefix(std::min(newline + 1, rest.size()));
    }
    return fromEntries(texts, "GPIB_ADDRESSES_FILE");
}

// GPIB_ADDRESSES takes precedence. The file is read only when the list is unset or empty; when
// both are unset or empty, the table is empty and every find fails.
AddressTable AddressTable::fromEnvironment()
{
    const char* list = std::getenv("GPIB_ADDRESSES");
    if (list && *list)
        return fromList(list);
    const char* path = std::getenv("GPIB_ADDRESSES_FILE");
    if (path && *path)
        return fromFile(path);
    return {};
}

std::optional<Endpoint> AddressTable::find(GpibAddress address) const
{
    for (const AddressEntry& entry : entries_)
        if (entry.address == address)
            return entry.endpoint;
    return std::nullopt;
}

} // namespace gpib
