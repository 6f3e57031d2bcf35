/*
 * Turns a world's JSON text into a World, or into an empty World with a message naming the source
 * and the place of the fault. parseWorld caps the size and parses with comments allowed and a
 * DuplicateKeyCheck callback. readWorld then walks the tree through Fields, which refuses unknown
 * members and puts the dotted place into each message; readAdapter and readNetwork read the list
 * elements. WorldError and json::exception are caught in parseWorld and turned into the problem
 * text. readWorldFile opens the file, accepts only a regular file, reads at most the cap and
 * passes the text to parseWorld.
 */
#include "platform/qv12app/world_loader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <initializer_list>
#include <set>
#include <stdexcept>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "platform/qv12app/single_byte_text.h"
#include "platform/registry/atomic_file.h"

namespace qv {
namespace {

using nlohmann::json;

// parseWorld's length check and readWorldFile's read both use this cap: 1 << 20 is 1,048,576
// bytes.
constexpr std::size_t kMaxWorldFileBytes = 1 << 20;
// Fields::list refuses a longer list before it reads any element.
constexpr std::size_t kMaxListLength = 1000;

// Thrown for any content fault; parseWorld passes what() on as the problem text.
struct WorldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string describeType(const json& value)
{
    return value.type_name();
}

// "00:A0:C5:6B:7D:8E" or "00-A0-C5-6B-7D-8E".
std::optional<MacAddress> parseMac(const std::string& text)
{
    // Six two-digit pairs plus five separators make 17 characters.
    if (text.size() != 17)
        return std::nullopt;
    MacAddress mac{};
    for (std::size_t i = 0; i < 6; ++i) {
        const char* pair = text.data() + i * 3;
        // The end check demands exactly two hex digits per pair, so "0:" parses one digit and
        // fails.
        const auto [end, error] = std::from_chars(pair, pair + 2, mac[i], 16);
        if (error != std::errc() || end != pair + 2)
            return std::nullopt;
        // Only the separators between pairs are checked, and colons and dashes may be mixed:
        // "00:A0-C5:6B-7D:8E" passes.
        if (i < 5 && pair[2] != ':' && pair[2] != '-')
            return std::nullopt;
    }
    return mac;
}

// "1.2.10.0": four numbers 0 to 255, most significant first.
std::optional<std::array<uint8_t, 4>> parseVersion(const std::string& text)
{
    std::array<uint8_t, 4> parts{};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        std::size_t end = pos;
        int value = 0;
        // Each part takes at most three digits, which keeps value at 999 or less before the 255
        // check; leading zeros such as "001" are accepted.
        while (end < text.size() && text[end] >= '0' && text[end] <= '9' && end - pos < 3) {
            value = value * 10 + (text[end] - '0');
            ++end;
        }
        if (end == pos || value > 255)
            return std::nullopt;
        parts[i] = static_cast<uint8_t>(value);
        if (i < 3) {
            // Parts 0 to 2 must be followed by a dot, so "1.2" fails here.
            if (end >= text.size() || text[end] != '.')
                return std::nullopt;
            ++end;
        }
        pos = end;
    }
    // Text left after the fourth part is refused, e.g. "1.2.3.4.5".
    if (pos != text.size())
        return std::nullopt;
    return parts;
}

// The members of one JSON object, read with their place in the file named in
// every error.
class Fields {
public:
    // object_ is held by reference, so the json must outlive this Fields. A member absent from
    // allowed fails as "unknown field", so a misspelt member is an error instead of being passed
    // over.
    Fields(const json& object, std::string place, std::initializer_list<const char*> allowed)
        : object_(object), place_(std::move(place))
    {
        if (!object_.is_object())
            fail("", "expected an object, found " + describeType(object_));
        for (const auto& item : object_.items()) {
            const bool known = std::any_of(allowed.begin(), allowed.end(),
                                           [&](const char* name) { return item.key() == name; });
            if (!known)
                fail(item.key(), "unknown field");
        }
    }

    const json* find(const char* name) const
    {
        const auto it = object_.find(name);
        // A member set to null counts as absent and takes the same fallback or "missing" path.
        return it == object_.end() || it->is_null() ? nullptr : &*it;
    }

    // An absent member yields the fallback, or fails as "missing" when there is none. maxLength
    // counts bytes of the JSON string.
    std::string text(const char* name, std::size_t maxLength, std::optional<std::string> fallback = {}) const
    {
        const json* value = find(name);
        if (!value)
            return orMissing(name, std::move(fallback));
        if (!value->is_string())
            fail(name, "expected a text, found " + describeType(*value));
        const auto& s = value->get_ref<const std::string&>();
        if (s.size() > maxLength)
            fail(name, "longer than " + std::to_string(maxLength) + " bytes");
        if (s.find('\0') != std::string::npos)
            fail(name, "holds a NUL character");
        return s;
    }

    // A text as the adapter interface carries it (single-byte, see
    // single_byte_text.h); maxLength counts the single-byte characters.
    std::string singleByteText(const char* name, std::size_t maxLength,
                               std::optional<std::string> fallback = {}) const
    {
        // A UTF-8 character takes at most four bytes, so the raw text may hold 4 * maxLength
        // bytes; the real limit is checked after conversion. For an ssid of 32, up to 128 UTF-8
        // bytes are read and the result may hold at most 32 characters.
        const std::string text = singleByteFromUtf8(this->text(name, 4 * maxLength, std::move(fallback)));
        if (text.size() > maxLength)
            fail(name, "longer than " + std::to_string(maxLength) + " characters");
        return text;
    }

    int integer(const char* name, int min, int max, std::optional<int> fallback = {}) const
    {
        const json* value = find(name);
        if (!value)
            return orMissing(name, fallback);
        if (!value->is_number_integer())
            fail(name, "expected a whole number, found " + describeType(*value));
        // Unsigned values are compared as uint64_t first. Read as int64_t, a value above INT64_MAX
        // would wrap negative: for signal (-120 to 0), 2^64 - 50 would read as -50 and pass.
        const bool tooLarge = value->is_number_unsigned() && value->get<uint64_t>() > static_cast<uint64_t>(max);
        if (tooLarge || value->get<int64_t>() < min || value->get<int64_t>() > max)
            fail(name, "expected a number from " + std::to_string(min) + " to " + std::to_string(max));
        // The range check keeps the value within int.
        return static_cast<int>(value->get<int64_t>());
    }

    // Unlike text and integer, an absent flag never fails; it takes fallback.
    bool flag(const char* name, bool fallback) const
    {
        const json* value = find(name);
        if (!value)
            return fallback;
        if (!value->is_boolean())
            fail(name, "expected true or false, found " + describeType(*value));
        return value->get<bool>();
    }

    MacAddress mac(const char* name) const
    {
        // mac has no fallback, so the member is required. Text over 17 bytes fails on length
        // before parsing.
        const auto parsed = parseMac(text(name, 17));
        if (!parsed)
            fail(name, "expected six hexadecimal pairs such as \"00:A0:C5:6B:7D:8E\"");
        return *parsed;
    }

    std::array<uint8_t, 4> version(const char* name, std::array<uint8_t, 4> fallback) const
    {
        if (!find(name))
            return fallback;
        const auto parsed = parseVersion(text(name, 15));
        if (!parsed)
            fail(name, "expected four numbers 0 to 255 such as \"1.2.10.0\"");
        return *parsed;
    }

    // Elements of a list member (an absent list is empty).
    std::vector<const json*> list(const char* name) const
    {
        // The pointers point into the parsed json and are valid only while it lives.
        std::vector<const json*> elements;
        const json* value = find(name);
        if (!value)
            return elements;
        if (!value->is_array())
            fail(name, "expected a list, found " + describeType(*value));
        if (value->size() > kMaxListLength)
            fail(name, "more than " + std::to_string(kMaxListLength) + " entries");
        for (const auto& element : *value)
            elements.push_back(&element);
        return elements;
    }

    // Place "adapters[2]" with name "mac" gives "adapters[2].mac"; at the top level the name
    // stands alone.
    std::string placeOf(const char* name) const { return place_.empty() ? name : place_ + "." + name; }

    [[noreturn]] void fail(const std::string& name, const std::string& what) const
    {
        // An empty name names the object itself; an empty place is written "top level", e.g. "top
        // level: expected an object, found array".
        const std::string where = name.empty() ? place_ : placeOf(name.c_str());
        throw WorldError((where.empty() ? std::string("top level") : where) + ": " + what);
    }

private:
    template <typename T>
    T orMissing(const char* name, std::optional<T> fallback) const
    {
        // With no fallback an absent member fails, e.g. "networks[0].channel: missing".
        if (!fallback)
            fail(name, "missing");
        return *fallback;
    }

    const json& object_;
    std::string place_;
};

// ("adapters", 3) gives "adapters[3]".
std::string indexed(const std::string& list, std::size_t index)
{
    return list + "[" + std::to_string(index) + "]";
}

EepromKind readEepromKind(const Fields& eeprom)
{
    // An absent kind means "usb"; fail is [[noreturn]], so no return is needed after it.
    const std::string kind = eeprom.text("kind", 16, std::string("usb"));
    if (kind == "usb")
        return EepromKind::Usb;
    if (kind == "pccard")
        return EepromKind::PcCard;
    if (kind == "other")
        return EepromKind::Other;
    eeprom.fail("kind", "expected \"usb\", \"pccard\" or \"other\"");
}

WorldAdapter readAdapter(const json& value, const std::string& place)
{
    const Fields fields(value, place,
                        {"name", "description", "instance", "matchingDeviceId", "mac", "eeprom", "firmware",
                         "driverVersion", "present", "managedByWirelessService"});
    WorldAdapter adapter;
    // No fallback: the name is required, limited to 259 single-byte characters, non-empty and free
    // of control characters.
    adapter.name = fields.singleByteText("name", 259);
    if (adapter.name.empty())
        fields.fail("name", "must not be empty");
    if (holdsControlCharacter(adapter.name))
        fields.fail("name", "holds a control character");
    // The fallback is the name converted back to UTF-8, because singleByteText converts whatever
    // text() returns, including a fallback.
    adapter.description = fields.singleByteText("description", 259, utf8FromSingleByte(adapter.name));
    // Read with a cap of 4 bytes, then exactly four digits are required, so "7" is refused rather
    // than padded.
    adapter.instance = fields.text("instance", 4);
    if (adapter.instance.size() != 4
        || !std::all_of(adapter.instance.begin(), adapter.instance.end(), [](char c) { return c >= '0' && c <= '9'; }))
        fields.fail("instance", "expected four digits such as \"0007\"");
    adapter.matchingDeviceId = fields.singleByteText("matchingDeviceId", 200);
    adapter.mac = fields.mac("mac");
    // The eeprom fields are read only when the member is present; otherwise eepromKind and
    // channelMask keep WorldAdapter's own values.
    if (const json* eeprom = fields.find("eeprom")) {
        const Fields eepromFields(*eeprom, fields.placeOf("eeprom"), {"kind", "channelMask"});
        adapter.eepromKind = readEepromKind(eepromFields);
        // The upper bound 0x3FFF fits in 16 bits, so the cast keeps the value; an absent mask
        // gives 0x07FF.
        adapter.channelMask = static_cast<uint16_t>(eepromFields.integer("channelMask", 0, 0x3FFF, 0x07FF));
    }
    if (const json* firmware = fields.find("firmware")) {
        const Fields firmwareFields(*firmware, fields.placeOf("firmware"),
                                    {"loaded", "stationVersion", "accessPointVersion", "hasAccessPoint"});
        const std::string loaded = firmwareFields.text("loaded", 16, std::string("station"));
        if (loaded != "station" && loaded != "accessPoint")
            firmwareFields.fail("loaded", "expected \"station\" or \"accessPoint\"");
        // hasAccessPoint is read before the check below, so "accessPoint" loaded with
        // hasAccessPoint false is refused.
        adapter.hasAccessPointFirmware = firmwareFields.flag("hasAccessPoint", true);
        adapter.accessPointFirmwareLoaded = loaded == "accessPoint";
        if (adapter.accessPointFirmwareLoaded && !adapter.hasAccessPointFirmware)
            firmwareFields.fail("loaded", "access-point firmware loaded but hasAccessPoint is false");
        // An absent version keeps whatever the adapter already holds, passed in as the fallback.
        adapter.stationFirmwareVersion = firmwareFields.version("stationVersion", adapter.stationFirmwareVersion);
        adapter.accessPointFirmwareVersion =
            firmwareFields.version("accessPointVersion", adapter.accessPointFirmwareVersion);
    }
    const auto driver = fields.version("driverVersion", {1, 0, 0, 0});
    adapter.driverVersion = uint32_t(driver[0]) << 24 | uint32_t(driver[1]) << 16 | uint32_t(driver[2]) << 8 | driver[3];
    adapter.present = fields.flag("present", true);
    adapter.managedByWirelessService = fields.flag("managedByWirelessService", false);
    return adapter;
}

// "0123456789" or 26 digits: the bytes of a 64-bit or 128-bit WEP key.
std::optional<std::vector<uint8_t>> parseWepKey(const std::string& text)
{
    // 10 digits give 5 bytes and 26 give 13; any other length is refused.
    if (text.size() != 10 && text.size() != 26)
        return std::nullopt;
    std::vector<uint8_t> key(text.size() / 2);
    for (std::size_t i = 0; i < key.size(); ++i) {
        const char* pair = text.data() + 2 * i;
        const auto [end, error] = std::from_chars(pair, pair + 2, key[i], 16);
        if (error != std::errc() || end != pair + 2)
            return std::nullopt;
    }
    return key;
}

WorldNetwork readNetwork(const json& value, const std::string& place)
{
    const Fields fields(value, place,
                        {"bssid", "ssid", "channel", "signal", "wep", "wepKey", "authentication", "mode", "dot1x"});
    WorldNetwork network;
    network.bssid = fields.mac("bssid");
    network.ssid = fields.singleByteText("ssid", 32);
    network.channel = fields.integer("channel", 1, 14);
    network.signalDbm = fields.integer("signal", -120, 0);
    network.wep = fields.flag("wep", false);
    if (fields.find("wepKey")) {
        // The key's format is checked before its fit with wep, so a malformed key reports the
        // format first.
        const auto key = parseWepKey(fields.text("wepKey", 26));
        if (!key)
            fields.fail("wepKey", "expected 10 or 26 hexadecimal digits");
        if (!network.wep)
            fields.fail("wepKey", "given for a network without WEP");
        network.wepKey = *key;
    }
    const std::string authentication = fields.text("authentication", 16, std::string("open"));
    if (authentication != "open" && authentication != "sharedKey")
        fields.fail("authentication", "expected \"open\" or \"sharedKey\"");
    network.sharedKey = authentication == "sharedKey";
    // sharedKey depends on wep, which is read above, so the order of these reads matters.
    if (network.sharedKey && !network.wep)
        fields.fail("authentication", "shared-key authentication needs WEP");
    const std::string mode = fields.text("mode", 16, std::string("infrastructure"));
    if (mode != "infrastructure" && mode != "adhoc")
        fields.fail("mode", "expected \"infrastructure\" or \"adhoc\"");
    network.infrastructure = mode == "infrastructure";
    if (const json* dot1x = fields.find("dot1x")) {
        // Presence of dot1x alone sets required. user and password have no fallback, while
        // answerMs defaults to 3000 within 0 to 600000.
        const Fields dot1xFields(*dot1x, fields.placeOf("dot1x"), {"user", "password", "answerMs"});
        network.dot1x.required = true;
        network.dot1x.user = dot1xFields.singleByteText("user", 259);
        network.dot1x.password = dot1xFields.singleByteText("password", 259);
        network.dot1x.answerMs = dot1xFields.integer("answerMs", 0, 600000, 3000);
    }
    return network;
}

World readWorld(const json& root)
{
    const Fields fields(root, "", {"system", "adapters", "networks", "stations"});
    World world;
    if (const json* system = fields.find("system")) {
        // An absent system leaves World's own values; a present one takes versionCode 7 and
        // windows9x false for missing members.
        const Fields systemFields(*system, "system", {"versionCode", "windows9x"});
        world.system.versionCode = systemFields.integer("versionCode", 0, 1000, 7);
        world.system.windows9x = systemFields.flag("windows9x", false);
    }
    const auto adapters = fields.list("adapters");
    for (std::size_t i = 0; i < adapters.size(); ++i) {
        world.adapters.push_back(readAdapter(*adapters[i], indexed("adapters", i)));
        const auto& added = world.adapters.back();
        // Each new adapter is compared with those before it, so at most 1000 adapters give about
        // half a million comparisons. The message shows the name converted back to UTF-8.
        for (std::size_t j = 0; j + 1 < world.adapters.size(); ++j) {
            if (world.adapters[j].name == added.name)
                throw WorldError(indexed("adapters", i) + ".name: \"" + utf8FromSingleByte(added.name)
                                 + "\" is listed twice");
        }
    }
    const auto networks = fields.list("networks");
    for (std::size_t i = 0; i < networks.size(); ++i)
        world.networks.push_back(readNetwork(*networks[i], indexed("networks", i)));
    const auto stations = fields.list("stations");
    for (std::size_t i = 0; i < stations.size(); ++i) {
        // A station object may hold only "mac", and it is required.
        const Fields stationFields(*stations[i], indexed("stations", i), {"mac"});
        world.stations.push_back({stationFields.mac("mac")});
    }
    return world;
}

// Refuses a key given twice in one object, which the JSON reader would
// otherwise let the last one win. Follows the place in the document so the
// message names it as the other errors do ("adapters[1].name").
class DuplicateKeyCheck {
public:
    // Returning true keeps every parsed value; the only refusal is the throw. frames_ mirrors the
    // open containers from outermost to innermost.
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed)
    {
        switch (event) {
        case json::parse_event_t::object_start:
            frames_.push_back({true});
            break;
        case json::parse_event_t::array_start:
            frames_.push_back({false});
            break;
        case json::parse_event_t::key: {
            Frame& frame = frames_.back();
            // The key is kept so place() can name it. For
            // {"adapters":[{},{"name":"a","name":"b"}]} the message is "adapters[1].name: given
            // twice in one object".
            frame.key = parsed.get<std::string>();
            if (!frame.keys.insert(frame.key).second)
                throw WorldError(place() + ": given twice in one object");
            break;
        }
        case json::parse_event_t::object_end:
        case json::parse_event_t::array_end:
            // Pop first, then count: the closed container is one element of the list that holds
            // it.
            frames_.pop_back();
            elementDone();
            break;
        case json::parse_event_t::value:
            elementDone();
            break;
        }
        return true;
    }

private:
    struct Frame {
        bool object;
        // Keys seen in this object only, so the same key in sibling objects is allowed.
        std::set<std::string> keys{};
        std::string key{};
        std::size_t index = 0;
    };

    void elementDone()
    {
        // Only lists count elements; inside an object the current key names the place instead.
        if (!frames_.empty() && !frames_.back().object)
            ++frames_.back().index;
    }

    std::string place() const
    {
        std::string text;
        for (const Frame& frame : frames_) {
            if (!frame.object)
                text += "[" + std::to_string(frame.index) + "]";
            else
                text += (text.empty() ? "" : ".") + frame.key;
        }
        return text;
    }

    std::vector<Frame> frames_;
};

WorldLoad rejected(std::string_view sourceName, const std::string& what)
{
    // The World is default-built, so a rejected load never carries part of a world.
    return {World{}, "qv12app: world " + std::string(sourceName) + ": " + what};
}

} // namespace

WorldLoad parseWorld(std::string_view jsonText, std::string_view sourceName)
{
    // Refused before parsing, so an oversized text is never parsed.
    if (jsonText.size() > kMaxWorldFileBytes)
        return rejected(sourceName, "larger than " + std::to_string(kMaxWorldFileBytes) + " bytes");
    try {
        // Arguments: the callback, true to throw json::exception on a syntax error, and true to
        // allow comments.
        const json root = json::parse(jsonText, DuplicateKeyCheck(), true, true);
        return {readWorld(root), std::nullopt};
    } catch (const json::exception& e) {
        return rejected(sourceName, std::string("not valid JSON (") + e.what() + ")");
    } catch (const WorldError& e) {
        // Reached by WorldError thrown from readWorld or from the duplicate-key callback.
        return rejected(sourceName, e.what());
    }
}

WorldLoad readWorldFile(const std::string& path)
{
    const std::string sourceName = "file " + path;
    // Opened without waiting, so that a FIFO named here cannot hang the caller.
    const registry::UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Also reached when path does not exist.
    if (!file)
        return rejected(sourceName, "cannot be opened");
    struct stat info {};
    if (fstat(file.get(), &info) != 0)
        return rejected(sourceName, "cannot be examined");
    // Directories, FIFOs and devices are refused here, after the non-blocking open.
    if (!S_ISREG(info.st_mode))
        return rejected(sourceName, "is not a regular file");
    // A failure with errno EFBIG is reported as too large, any other failure as unreadable.
    const std::optional<std::string> text = registry::readAll(file.get(), kMaxWorldFileBytes);
    if (!text && errno == EFBIG)
        return rejected(sourceName, "larger than " + std::to_string(kMaxWorldFileBytes) + " bytes");
    if (!text)
        return rejected(sourceName, "cannot be read");
    return parseWorld(*text, sourceName);
}

} // namespace qv
