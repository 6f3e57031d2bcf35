// The exported calls of libgpib-32.so: unit descriptors over device connections.

#include "platform/gpib/gpib.h"

#include "platform/gpib/address_table.h"
#include "platform/gpib/bus_timeout.h"
#include "platform/gpib/device_connection.h"

#include <climits>
#include <cstdio>
#include <map>
#include <mutex>

extern "C" {
TESSEL_EXPORT int user_ibsta = 0;
TESSEL_EXPORT int user_iberr = 0;
TESSEL_EXPORT long user_ibcntl = 0;
}

namespace gpib {
namespace {

constexpr int kLowestSecondary = 0x60;
constexpr int kHighestSecondary = 0x7E;

// Owns the open connections, keyed by descriptor; erasing an entry destroys its connection and
// closes its socket.
class DeviceTable {
public:
    // Descriptors count up and are not reused soon, so a stale descriptor held
    // by a caller fails instead of reaching another instrument.
    int add(std::unique_ptr<DeviceConnection> connection)
    {
        // After INT_MAX the counter wraps to 1 and skips descriptors still in use, so 0 and
        // negative numbers are never returned.
        do
            lastDescriptor_ = lastDescriptor_ == INT_MAX ? 1 : lastDescriptor_ + 1;
        while (devices_.contains(lastDescriptor_));
        devices_.emplace(lastDescriptor_, std::move(connection));
        return lastDescriptor_;
    }
    DeviceConnection* find(int descriptor)
    {
        const auto found = devices_.find(descriptor);
        return found == devices_.end() ? nullptr : found->second.get();
    }
    void remove(int descriptor) { devices_.erase(descriptor); }

private:
    std::map<int, std::unique_ptr<DeviceConnection>> devices_;
    int lastDescriptor_ = 0;
};

// Serialises every exported call, including connection attempts in ibdev, so one slow instrument
// delays callers on other descriptors.
std::mutex gBusMutex;
// The table is a function-local static, built on first use.
DeviceTable& devices()
{
    static DeviceTable table;
    return table;
}

// The three globals are written while gBusMutex is held, but readers of them take no lock.
int publish(const CallOutcome& outcome)
{
    user_ibsta = outcome.status;
    user_iberr = outcome.error;
    user_ibcntl = outcome.count;
    return outcome.status;
}

// On success, descriptor gets the new number; on any failure it stays -1 and the outcome says why.
CallOutcome openDevice(int boardIndex, int pad, int sad, int tmo, int& descriptor)
{
    descriptor = -1;
    const auto timeout = timeoutOfCode(tmo);
    const bool secondaryValid = sad == 0 || (sad >= kLowestSecondary && sad <= kHighestSecondary);
    if (!timeout || pad < 0 || pad > kMaxPrimaryAddress || !secondaryValid)
        return CallOutcome::failed(EARG);
    // The environment is parsed afresh at every ibdev, so changes to the variables take effect at
    // the next open.
    const auto endpoint = AddressTable::fromEnvironment().find({boardIndex, pad});
    if (!endpoint) {
        std::fprintf(stderr, "gpib-32: no address entry for board %d, primary address %d\n", boardIndex, pad);
        return CallOutcome::failed(EARG);
    }
    // The test cap is applied once here; the shortened limit then governs connecting and every
    // transfer on this descriptor.
    auto opened = DeviceConnection::open(*endpoint, applyTestTimeoutCap(*timeout));
    if (auto* outcome = std::get_if<CallOutcome>(&opened))
        return *outcome;
    descriptor = devices().add(std::get<std::unique_ptr<DeviceConnection>>(std::move(opened)));
    return CallOutcome::completed();
}

// An unknown descriptor yields EARG without calling the action; the outcome is published while the
// lock is still held.
template <typename Action>
int onDevice(int descriptor, Action action)
{
    std::lock_guard lock(gBusMutex);
    DeviceConnection* device = devices().find(descriptor);
    return publish(device ? action(*device) : CallOutcome::failed(EARG));
}

} // namespace
} // namespace gpib

using namespace gpib;

extern "C" {

TESSEL_EXPORT int ibdev(int boardIndex, int pad, int sad, int tmo, int, int)
{
    std::lock_guard lock(gBusMutex);
    int descriptor = -1;
    publish(openDevice(boardIndex, pad, sad, tmo, descriptor));
    return descriptor;
}

TESSEL_EXPORT int ibclr(int ud)
{
    return onDevice(ud, [](DeviceConnection& device) { return device.discardInput(); });
}

TESSEL_EXPORT int ibwrt(int ud, const void* buffer, long count)
{
    return onDevice(ud, [&](DeviceConnection& device) {
        if (!buffer || count < 0)
            return CallOutcome::failed(EARG);
        // An instrument drops an unread reply when it receives a new command;
        // so do we, so that a late or overlong reply never answers the next query.
        const CallOutcome discarded = device.discardInput();
        // A hang-up seen by the discard fails the write with ENOL before anything is sent.
        if (discarded.status & ERR)
            return discarded;
        return device.write(static_cast<const char*>(buffer), static_cast<std::size_t>(count));
    });
}

TESSEL_EXPORT int ibrd(int ud, void* buffer, long count)
{
    return onDevice(ud, [&](DeviceConnection& device) {
        // A zero count is refused here, while ibwrt accepts zero and sends nothing.
        if (!buffer || count <= 0)
            return CallOutcome::failed(EARG);
        return device.read(static_cast<char*>(buffer), static_cast<std::size_t>(count));
    });
}

TESSEL_EXPORT int ibonl(int ud, int v)
{
    return onDevice(ud, [&](DeviceConnection& device) {
        if (v != 0)
            return device.discardInput();
        // Erasing the entry destroys the connection that device refers to, so nothing may use
        // device after this line.
        devices().remove(ud);
        return CallOutcome::completed();
    });
}

}
