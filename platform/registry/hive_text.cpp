/*
 * Turns a key tree into the hive's text and back. formatHive writes the header, then walks the
 * root keys depth first through appendKey. appendKey reuses each key's cached text and rebuilds it
 * only when that text is empty, as it is after setValue or eraseValue. Quoting and %-escaping both
 * go through appendEscaped. parseHive reads line by line: the first line must be the header, key
 * lines are %-decoded and split into a path whose key, made by makeKey, becomes the current one,
 * and each value line after it is parsed by parseValueLine into that key. The first error stops
 * parsing, and keys and values read before it stay in top.
 */
#include "platform/registry/hive_text.h"

#include "platform/registry/key_path.h"

#include <cstdint>

namespace registry {

namespace {

constexpr std::string_view kHeader = "Tessel registry hive, version 1";

// Bytes written as they are; the others are escaped.
bool isPlainByte(unsigned char c) { return c >= 0x20 && c < 0x7f; }

// Control characters are never read raw; bytes above 0x7f are, for files edited by hand.
bool isControl(unsigned char c) { return c < 0x20 || c == 0x7f; }

void appendHexByte(std::string& out, unsigned char byte)
{
    constexpr char kDigits[] = "0123456789abcdef";
    // Each byte becomes two lowercase digits, high nibble first: 0x0a gives "0a" and 0xff gives
    // "ff".
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0f];
}

// Appends the bytes that need no escape in runs, not one by one: the hive is
// rewritten whole on every change.
template <typename NeedsEscape, typename AppendEscaped>
void appendEscaped(std::string& out, std::string_view text, NeedsEscape needsEscape, AppendEscaped appendEscapedByte)
{
    // start marks the first byte not yet copied, and each escaped byte first flushes the run
    // before it. So a"b in appendQuoted becomes a, then \", then b, and the tail after the last
    // escape is appended after the loop.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c))
            continue;
        out.append(text, start, i - start);
        appendEscapedByte(out, c);
        start = i + 1;
    }
    out.append(text, start);
}

void appendQuoted(std::string& out, std::string_view text)
{
    // Quote and backslash get a backslash, and every other byte outside 0x20..0x7e becomes \xhh,
    // so a newline is written as \x0a and a value always stays on one line.
    out += '"';
    appendEscaped(
        out, text, [](unsigned char c) { return c == '"' || c == '\\' || !isPlainByte(c); },
        [](std::string& to, unsigned char c) {
            if (c == '"' || c == '\\') {
                to += '\\';
                to += static_cast<char>(c);
            } else {
                to += "\\x";
                appendHexByte(to, c);
            }
        });
    out += '"';
}

// Only '%' and bytes outside 0x20..0x7e are escaped, as %hh, so '%' itself becomes %25. A
// backslash passes raw, since in this text it separates names; names that come from splitKeyPath
// never hold one.
void appendKeyName(std::string& out, std::string_view name)
{
    appendEscaped(
        out, name, [](unsigned char c) { return c == '%' || !isPlainByte(c); },
        [](std::string& to, unsigned char c) {
            to += '%';
            appendHexByte(to, c);
        });
}

// The number in hexadecimal: all eight digits, or without leading zeros.
void appendHexNumber(std::string& out, uint32_t number, bool allDigits)
{
    constexpr char kDigits[] = "0123456789abcdef";
    char digits[8];
    int count = 0;
    // Walks the eight nibbles from the top. Leading zeros are skipped unless allDigits, but the
    // last nibble is always kept: 11 gives "0000000b" or "b", and 0 gives "00000000" or "0".
    for (int shift = 28; shift >= 0; shift -= 4) {
        const unsigned digit = (number >> shift) & 0x0f;
        if (digit != 0 || count > 0 || allDigits || shift == 0)
            digits[count++] = kDigits[digit];
    }
    out.append(digits, static_cast<std::size_t>(count));
}

void appendValueLine(std::string& out, const std::string& name, const Value& value)
{
    // An empty name is the default value, written as @, which parseValueLine reads back as an
    // empty name.
    if (name.empty())
        out += '@';
    else
        appendQuoted(out, name);
    out += '=';

    if (value.type == REG_SZ) {
        appendQuoted(out, value.data);
    } else if (std::optional<uint32_t> dword = value.asDword()) {
        // A value that asDword turns into a number is written as dword: with all eight digits, and
        // parseValueData reads it back through Value::dword.
        out += "dword:";
        appendHexNumber(out, *dword, true);
    } else {
        // Any other type keeps its number and its raw bytes: type 3 with bytes 01 and ff gives
        // hex(3):01,ff, and empty data gives hex(3): with nothing after the colon.
        out += "hex(";
        appendHexNumber(out, value.type, false);
        out += "):";
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            if (i > 0)
                out += ',';
            appendHexByte(out, static_cast<unsigned char>(value.data[i]));
        }
    }
    out += '\n';
}

// path holds the parent's escaped path and is given back as it came.
void appendKey(std::string& out, const KeyNode& key, std::string& path)
{
    // path is one buffer shared by the whole walk. Each key appends its escaped name, its subtree
    // reuses the buffer, and resize cuts it back, so no path is copied per key.
    const std::size_t parentLength = path.size();
    if (parentLength > 0)
        path += '\\';
    appendKeyName(path, key.name);

    // The key line starts with a newline, which puts a blank line before each key. The cache holds
    // only this key's own lines, so adding subkeys never makes it stale.
    if (key.text.empty()) {
        key.text += "\n[";
        key.text += path;
        key.text += "]\n";
        for (const auto& [name, value] : key.values)
            appendValueLine(key.text, name, value);
    }
    out += key.text;
    // Depth first, so a key's whole subtree is written before its next sibling.
    for (const KeyNode& subkey : key.subkeys)
        appendKey(out, subkey, path);
    path.resize(parentLength);
}

int hexDigitValue(char c)
{
    // Accepts both cases, though the writer only emits lowercase.
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads "hh" at the front of in.
std::optional<unsigned char> takeHexByte(std::string_view& in)
{
    // Both digits are needed: "f" or "fg" fails and leaves in untouched.
    if (in.size() < 2)
        return std::nullopt;
    const int high = hexDigitValue(in[0]);
    const int low = hexDigitValue(in[1]);
    if (high < 0 || low < 0)
        return std::nullopt;
    in.remove_prefix(2);
    return static_cast<unsigned char>(high * 16 + low);
}

// Reads 1 to 8 hexadecimal digits at the front of in.
std::optional<uint32_t> takeHexNumber(std::string_view& in)
{
    uint32_t number = 0;
    std::size_t count = 0;
    // A ninth digit fails instead of overflowing, and leading zeros count toward the eight. So
    // "0000000b" reads as 11, "00000000b" fails, and nothing is consumed on failure.
    while (count < in.size() && hexDigitValue(in[count]) >= 0) {
        if (count == 8)
            return std::nullopt;
        number = number * 16 + static_cast<uint32_t>(hexDigitValue(in[count]));
        ++count;
    }
    // No digit at all, as in "dword:" with nothing after it, is an error too.
    if (count == 0)
        return std::nullopt;
    in.remove_prefix(count);
    return number;
}

bool takePrefix(std::string_view& in, std::string_view prefix)
{
    if (!in.starts_with(prefix))
        return false;
    in.remove_prefix(prefix.size());
    return true;
}

// Line parsers return an empty text on success, else what is wrong.
std::string takeQuoted(std::string_view& in, std::string& out)
{
    // The caller has checked that in starts with a quote. Reading stops at the first unescaped
    // quote and leaves whatever follows in in, for the caller to check.
    in.remove_prefix(1); // the opening quote
    while (!in.empty()) {
        const char c = in.front();
        in.remove_prefix(1);
        if (c == '"')
            return {};
        // Bytes above 0x7f pass raw here; only control bytes must be escaped.
        if (isControl(static_cast<unsigned char>(c)))
            return "a control character stands unescaped in quoted text";
        if (c != '\\') {
            out += c;
            continue;
        }
        // Only \\, \" and \xhh are escapes, and \x needs exactly two digits after it.
        if (in.starts_with('\\') || in.starts_with('"')) {
            out += in.front();
            in.remove_prefix(1);
        } else if (takePrefix(in, "x")) {
            std::optional<unsigned char> byte = takeHexByte(in);
            if (!byte)
                return "\\x is not followed by two hexadecimal digits";
            out += static_cast<char>(*byte);
        } else {
            return "unknown escape in quoted text";
        }
    }
    // Reached when the line ends inside the quotes.
    return "quoted text is not closed";
}

std::string takeHexBytes(std::string_view& in, std::string& out)
{
    // out must be empty on entry, because the first byte needs no comma and each later one does.
    // "01,ff" gives two bytes, "01ff" and a trailing "01," fail, and an empty rest gives no bytes.
    while (!in.empty()) {
        if (!out.empty() && !takePrefix(in, ","))
            return "hex bytes must be separated by commas";
        std::optional<unsigned char> byte = takeHexByte(in);
        if (!byte)
            return "hex data holds something other than two-digit hexadecimal bytes";
        out += static_cast<char>(*byte);
    }
    return {};
}

std::string parseValueData(std::string_view& in, Value& value)
{
    // The first characters choose the form: a quote means REG_SZ, then come dword:, hex(n): with
    // its type number, and hex: for REG_BINARY.
    if (in.starts_with('"')) {
        value.type = REG_SZ;
        return takeQuoted(in, value.data);
    }
    if (takePrefix(in, "dword:")) {
        std::optional<uint32_t> number = takeHexNumber(in);
        if (!number)
            return "dword: is not followed by 1 to 8 hexadecimal digits";
        // The assignment replaces the whole value, type and data together.
        value = Value::dword(*number);
        return {};
    }
    if (takePrefix(in, "hex(")) {
        std::optional<uint32_t> type = takeHexNumber(in);
        if (!type || !takePrefix(in, "):"))
            return "hex( is not followed by a hexadecimal type number and \"):\"";
        value.type = *type;
    } else if (takePrefix(in, "hex:")) {
        value.type = REG_BINARY;
    } else {
        return "unknown value type (expected quoted text, dword: or hex(n):)";
    }
    // Cleared so that takeHexBytes starts empty, which its comma rule needs.
    value.data.clear();
    return takeHexBytes(in, value.data);
}

std::string parseValueLine(std::string_view line, std::string& name, Value& value)
{
    // name stays empty for @, which is how the writer marks the default value.
    if (line.starts_with('"')) {
        if (std::string error = takeQuoted(line, name); !error.empty())
            return error;
    } else if (!takePrefix(line, "@")) {
        return "expected a key line, a quoted value name or @";
    }
    if (!takePrefix(line, "="))
        return "expected = after the value name";
    if (std::string error = parseValueData(line, value); !error.empty())
        return error;
    // The value must end the line: in "dword:0b x" the number reads as 0b and the leftover " x"
    // fails here.
    if (!line.empty())
        return "unexpected text after the value";
    return {};
}

// Undoes appendKeyName. Each %hh becomes its byte and other bytes are kept raw, except control
// bytes, which fail. Backslashes left in the result are split later by splitKeyPath.
std::optional<std::string> decodeKeyLine(std::string_view inner)
{
    std::string path;
    while (!inner.empty()) {
        const char c = inner.front();
        inner.remove_prefix(1);
        if (isControl(static_cast<unsigned char>(c)))
            return std::nullopt;
        if (c != '%') {
            path += c;
            continue;
        }
        std::optional<unsigned char> byte = takeHexByte(inner);
        if (!byte)
            return std::nullopt;
        path += static_cast<char>(*byte);
    }
    return path;
}

} // namespace

// Only the subkeys of top are written, as root keys, so values set on top itself never reach the
// text.
std::string formatHive(const KeyNode& top, std::size_t expectedSize)
{
    std::string out;
    // Reserving the size of the last text avoids regrowing a string as large as the whole hive.
    out.reserve(expectedSize);
    out += kHeader;
    out += '\n';
    std::string path;
    for (const KeyNode& root : top.subkeys)
        appendKey(out, root, path);
    return out;
}

std::optional<HiveTextError> parseHive(std::string_view text, KeyNode& top)
{
    KeyNode* current = nullptr;
    std::size_t lineNumber = 0;
    // lineNumber counts every line, blank and comment lines too, so an error points at the file's
    // own line.
    while (!text.empty()) {
        ++lineNumber;
        // A last line without a newline is still read, and a CRLF file reads like an LF one once
        // the \r is cut.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);

        // An empty text never enters the loop and is an empty hive, but any other text must begin
        // with the header.
        if (lineNumber == 1) {
            if (line != kHeader)
                return HiveTextError{1, "the first line is not \"" + std::string(kHeader) + "\""};
            continue;
        }
        // Lines that begin with ; are comments.
        if (line.empty() || line.starts_with(';'))
            continue;

        if (line.starts_with('[')) {
            // "[" alone fails the ] check. "[]" gives an empty path, which splitKeyPath rejects.
            if (!line.ends_with(']') || line.size() < 2)
                return HiveTextError{lineNumber, "a key line does not end with ]"};
            std::optional<std::string> path = decodeKeyLine(line.substr(1, line.size() - 2));
            if (!path)
                return HiveTextError{lineNumber, "a key line holds a bad % escape or a control character"};
            std::optional<std::vector<std::string>> parts = splitKeyPath(*path);
            if (!parts)
                return HiveTextError{lineNumber, "invalid key path"};
            // The key is created along with any missing parents. If a later line names it again,
            // parsing returns to the same key and adds to its values.
            current = &makeKey(top, *parts);
            continue;
        }

        if (!current)
            return HiveTextError{lineNumber, "a value comes before any key line"};
        std::string name;
        Value value;
        if (std::string error = parseValueLine(line, name, value); !error.empty())
            return HiveTextError{lineNumber, error};
        // A value name repeated in one key keeps the last value, under the spelling read first.
        current->setValue(name, value);
    }
    return std::nullopt;
}

} // namespace registry
