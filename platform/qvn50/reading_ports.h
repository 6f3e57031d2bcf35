#pragma once

// The ports whose frames the calling thread takes itself. A thread that queues
// reads on a port that lets it (PacketPort::arrivalHandle) takes their frames
// while it waits alertably for the completions, so a frame is received,
// completed and judged on the one thread, without passing from another
// thread's core.

#include "platform/qvn50/packet_port.h"

#include <poll.h>

#include <memory>

namespace qvn {

// The ports one thread takes frames of; the receiver threads take those of
// its further ports.
inline constexpr size_t kMostTakingPorts = 4;

// The calling thread queued a read on port.
void noteReadingPort(const std::shared_ptr<PacketPort>& port);
// The calling thread withdrew a read from port: it takes none of port's
// frames until it queues a read there again.
void forgetReadingPort(const PacketPort& port);

// Takes the frames that arrived for the calling thread's ports; true when any
// moved.
bool takeThreadFrames();
// Fills fds, at most kMostTakingPorts of them, with the arrivals worth a wake
// of the calling thread, as the last takeThreadFrames left its ports; returns
// how many it filled.
size_t watchThreadPorts(pollfd* fds);

} // namespace qvn
