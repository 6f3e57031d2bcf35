#include "instruments/instrument_bus.h"

#include "instruments/gpib_driver.h"

#include <array>
#include <map>

namespace melvox {
namespace {

constexpr int kBoard = 0;
constexpr int kNoSecondaryAddress = 0;
constexpr int kTimeout10s = 13;
constexpr int kEndOfTransferOn = 1;
constexpr int kNoEndOfString = 0;
constexpr long kResponseSize = 1024;

struct BusState {
    int InstrumentHandle = 0;
    std::array<char, kResponseSize + 1> ResponseBuffer{};
    // The descriptor this library holds for each primary address it opened.
    std::map<int, int> openDescriptors;

    void forget(int unitDescriptor)
    {
        std::erase_if(openDescriptors, [&](const auto& entry) { return entry.second == unitDescriptor; });
    }
};

BusState& bus()
{
    static BusState state;
    return state;
}

} // namespace

int openInstrument(int primaryAddress)
{
    BusState& state = bus();
    GpibDriver& driver = gpibDriver();
    if (const auto held = state.openDescriptors.find(primaryAddress); held != state.openDescriptors.end())
        releaseDescriptor(held->second);
    state.InstrumentHandle =
        driver.ibdev(kBoard, primaryAddress, kNoSecondaryAddress, kTimeout10s, kEndOfTransferOn, kNoEndOfString);
    driver.ibclr(state.InstrumentHandle);
    if (driver.lastCallFailed()) {
        releaseDescriptor(state.InstrumentHandle);
        return 0;
    }
    state.openDescriptors[primaryAddress] = state.InstrumentHandle;
    return 1;
}

int takeCurrentOffLine()
{
    BusState& state = bus();
    gpibDriver().ibonl(state.InstrumentHandle, 0);
    state.forget(state.InstrumentHandle);
    return resultOfLastBusCall();
}

void releaseDescriptor(int unitDescriptor)
{
    if (unitDescriptor == -1)
        return;
    gpibDriver().ibonl(unitDescriptor, 0);
    bus().forget(unitDescriptor);
}

void sendCommand(std::string_view line)
{
    gpibDriver().ibwrt(bus().InstrumentHandle, line.data(), static_cast<long>(line.size()));
}

std::string_view readReply()
{
    BusState& state = bus();
    GpibDriver& driver = gpibDriver();
    char* buffer = state.ResponseBuffer.data();
    driver.ibrd(state.InstrumentHandle, buffer, kResponseSize);
    const long count = driver.status().ibcntl;
    // A reply ends with its line feed; without it the read stopped inside the
    // reply (buffer full, instrument gone) and what arrived is only its start.
    if (driver.lastCallFailed() || count < 1 || count > kResponseSize || buffer[count - 1] != '\n') {
        buffer[0] = '\0';
        return {};
    }
    // The byte count decides the reply's length: a NUL the instrument sent is
    // part of the reply, not its end.
    buffer[count - 1] = '\0';
    return std::string_view(buffer, static_cast<std::size_t>(count - 1));
}

bool lastBusCallFailed()
{
    return gpibDriver().lastCallFailed();
}

int resultOfLastBusCall()
{
    return lastBusCallFailed() ? 0 : 1;
}

} // namespace melvox
