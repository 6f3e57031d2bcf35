#pragma once

// Reads that completion routines queue again. While a thread runs its
// completions, the reads they queue are gathered and handed to their ports
// together once the batch has run, before any wait inside it, and whenever 64
// have gathered, so a capture that queues every read again as it completes
// takes a port's lock once per batch instead of once per frame. Order is kept:
// a port gets the reads in the order they were queued.

#include "platform/qvn50/packet_port.h"

#include <memory>

namespace qvn {

// Queues read, issued by the calling thread, on port: at once, or, inside a
// batch of completions, when the batch has run.
void queueRead(std::shared_ptr<PacketPort> port, PendingRead read);

// Drops a read of packet that the calling thread gathered for port and has
// not handed over yet.
void dropGatheredRead(const PacketPort& port, const QVRAS_PACKET* packet);

// Hands the reads the calling thread gathered to their ports.
void flushThreadReads();

// Marks the calling thread as running completions while it lives; the reads
// gathered meanwhile reach their ports when it ends.
class CompletionBatch {
public:
    CompletionBatch();
    ~CompletionBatch();
    CompletionBatch(const CompletionBatch&) = delete;
    CompletionBatch& operator=(const CompletionBatch&) = delete;
};

} // namespace qvn
