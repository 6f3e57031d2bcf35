#pragma once

// Shared steps of the exports: running a logged call, the common shapes of set
// and query calls, and the text and list buffers that cross the interface.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/qv12app/simulator.h"

namespace qv {

template <typename Body>
int32_t onAdapter(std::string_view name, const WLAdapterInfo* info, std::initializer_list<std::string> arguments,
                  Body&& body)
{
    return Simulator::instance().adapterCall(name, info, describeCall(name, arguments), std::forward<Body>(body));
}

template <typename Body>
int32_t onLibrary(std::string_view name, std::initializer_list<std::string> arguments, Body&& body)
{
    return Simulator::instance().libraryCall(name, describeCall(name, arguments), std::forward<Body>(body));
}

// A query without arguments that answers one setting.
template <typename Read>
int32_t queryValue(std::string_view name, const WLAdapterInfo* info, Read&& read)
{
    return onAdapter(name, info, {}, [&](AdapterCall& call) -> int32_t { return read(call); });
}

// A query that answers a stored number.
int32_t queryField(std::string_view name, const WLAdapterInfo* info, int32_t AdapterSettings::*field);
// A query that answers a stored flag as 1 or 0.
int32_t queryFlag(std::string_view name, const WLAdapterInfo* info, bool AdapterSettings::*field);

// Stores value in field when it lies in [min, max]: 0, else -1.
int32_t setInRange(std::string_view name, const WLAdapterInfo* info, int32_t value, int32_t min, int32_t max,
                   int32_t AdapterSettings::*field);

// Stores a flag (any non-zero value is on): always 0 for an opened adapter.
int32_t setFlag(std::string_view name, const WLAdapterInfo* info, int32_t value, bool AdapterSettings::*field);

// An SSID handed in: NUL-terminated within 33 bytes, else nothing.
std::optional<std::string> ssidArgument(const char* text);
// How an SSID argument shows in the call log.
std::string ssidForLog(const char* text);

// Fills a 33-byte SSID buffer: the text, then NULs.
void fillSsidBuffer(char* buffer33, std::string_view ssid);

// Copies text into a fixed field, cut to leave room for the NUL, and clears the rest.
void copyToField(char* field, std::size_t fieldSize, std::string_view text);

// Whole 7-byte entries that fit in byteCount (at most 16); nothing for a negative count.
std::optional<std::size_t> macListEntriesIn(int32_t byteCount);

} // namespace qv
