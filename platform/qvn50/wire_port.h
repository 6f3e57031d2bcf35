#pragma once

// One end of an in-memory wire: frames sent here arrive at the other end, on
// the sender's thread. Switches make the end refuse a filter value, sends or reads.

#include "platform/qvn50/packet_port.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace qvn {

class WirePort : public PacketPort {
public:
    using PacketPort::PacketPort;

    static void join(const std::shared_ptr<WirePort>& a, const std::shared_ptr<WirePort>& b);

    bool send(const uint8_t* frame, uint32_t length) override;
    bool setFilter(uint32_t filter) override;
    bool queueRead(QVRAS_PACKET* packet, uint32_t* bytesDone, QvnOverlapped* overlapped,
                   QvnCompletionRoutine routine) override;

    void refuseFilter(uint32_t filter, bool refuse);
    void refuseSends(bool refuse) { refuseSends_ = refuse; }
    void refuseReads(bool refuse) { refuseReads_ = refuse; }

private:
    std::weak_ptr<WirePort> peer_;
    std::atomic<bool> refuseSends_{false};
    std::atomic<bool> refuseReads_{false};
    std::mutex refusedMutex_;
    std::set<uint32_t> refusedFilters_;
};

} // namespace qvn
