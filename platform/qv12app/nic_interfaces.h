#pragma once

// Adapters that are real Linux network interfaces: listing, opening by name, and
// the address and counters of an opened one.

#include "platform/export.h"
#include "platform/qv12app/wl_layouts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct _LOCAL_TALLY_STRUCT;

namespace nic {

// True when name is the name of a network interface of this machine.
bool isInterface(const char* name);

// Fills info.handle with the interface's driver handle (nic_handle.h) and
// returns 1; returns 0 when name is not an interface.
int openInterfaceAdapter(WLAdapterInfo& info);

// Fills up to capacity entries with the machine's network interfaces
// (name and description: the interface name; instance: four digits) and
// returns how many there are (at most capacity). An interface's instance is its
// index (modulo 10000), or the next number up that is free: no two interfaces
// share one, and none takes an instance of takenInstances (the simulated
// adapters), so the program never finds a simulated adapter's driver key for
// an interface.
int listInterfaces(AdapterEntry* entries, int capacity, const std::vector<std::string>& takenInstances);

// Fills mac with the interface's address when adapter holds an interface
// handle; false for any other handle.
bool readAdapterMac(const WLAdapterInfo& adapter, uint8_t* mac);

// Fills tally with the interface's receive statistics when adapter holds an
// interface handle whose counters can be read; false otherwise.
bool readAdapterTally(const WLAdapterInfo& adapter, _LOCAL_TALLY_STRUCT& tally);

} // namespace nic

// The adapter's hardware counters, 32-bit words. For an interface they hold the
// kernel's receive statistics (each wrapping at 2^32); for a simulated adapter
// rxFramesOk holds the frames it received (the count VBGetTxRxFrameCount
// answers). Other words stay 0.
struct _LOCAL_TALLY_STRUCT {
    uint32_t words[24];
    uint32_t rxFcsErrors;        // 0x60
    uint32_t rxFrameErrors;      // 0x64
    uint32_t reserved68[4];
    uint32_t rxOtherErrors;      // 0x78: receive errors other than those at 0x60
    uint32_t rxMulticastFrames;  // 0x7C
    uint32_t rxDiscards;         // 0x80: dropped or missed for lack of room
    uint32_t rxFifoErrors;       // 0x84
    uint32_t rxFramesOk;         // 0x88
    uint32_t rxBytesOk;          // 0x8C
};
static_assert(offsetof(_LOCAL_TALLY_STRUCT, rxFcsErrors) == 0x60);
static_assert(offsetof(_LOCAL_TALLY_STRUCT, rxOtherErrors) == 0x78);
static_assert(offsetof(_LOCAL_TALLY_STRUCT, rxDiscards) == 0x80);
static_assert(offsetof(_LOCAL_TALLY_STRUCT, rxFramesOk) == 0x88);
static_assert(sizeof(_LOCAL_TALLY_STRUCT) == 0x90);

// Typed entry points for the packet test library, 0 on success and -1 on
// failure. The address is the one VBGetNICAdapterMAC answers: an interface's
// own for an interface-bound adapter, the adapter's for a simulated one; the
// counters are likewise the interface's or the simulated adapter's own.
TESSEL_EXPORT int GetNICAdapterMAC(WLAdapterInfo* adapter, uint8_t* mac);
TESSEL_EXPORT int GetNICAdapterTally(WLAdapterInfo* adapter, _LOCAL_TALLY_STRUCT* tally);
