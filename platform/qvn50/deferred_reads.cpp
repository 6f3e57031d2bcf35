#include "platform/qvn50/deferred_reads.h"

#include <algorithm>
#include <span>
#include <vector>

namespace qvn {

namespace {

// Reads gathered from one batch go to their ports at least this often, so a
// long batch never keeps more of a capture's reads away from its port.
constexpr size_t kMostGatheredReads = 64;

// The reads of one port among the gathered ones: reads[first, next group's first).
struct PortGroup {
    std::shared_ptr<PacketPort> port;
    size_t first;
};

struct GatheredReads {
    int batchDepth = 0;
    std::vector<PortGroup> groups;
    std::vector<PendingRead> reads;  // kept, not freed, between batches
};

thread_local GatheredReads gathered;

} // namespace

void queueRead(std::shared_ptr<PacketPort> port, PendingRead read)
{
    if (gathered.batchDepth == 0) {
        port->queueReads(currentCompletionQueue(), std::span(&read, 1));
        return;
    }
    if (gathered.groups.empty() || gathered.groups.back().port != port)
        gathered.groups.push_back({std::move(port), gathered.reads.size()});
    gathered.reads.push_back(std::move(read));
    if (gathered.reads.size() >= kMostGatheredReads)
        flushThreadReads();
}

void dropGatheredRead(const PacketPort& port, const QVRAS_PACKET* packet)
{
    for (size_t g = 0; g < gathered.groups.size(); ++g) {
        if (gathered.groups[g].port.get() != &port)
            continue;
        const size_t end = g + 1 < gathered.groups.size() ? gathered.groups[g + 1].first : gathered.reads.size();
        for (size_t i = gathered.groups[g].first; i < end; ++i)
            if (gathered.reads[i].packet == packet)
                gathered.reads[i].packet = nullptr;  // left out when handed over
    }
}

void flushThreadReads()
{
    auto& groups = gathered.groups;
    auto& reads = gathered.reads;
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto first = reads.begin() + static_cast<std::ptrdiff_t>(groups[g].first);
        const auto end = g + 1 < groups.size() ? reads.begin() + static_cast<std::ptrdiff_t>(groups[g + 1].first)
                                               : reads.end();
        const auto last = std::remove_if(first, end, [](const PendingRead& read) { return read.packet == nullptr; });
        groups[g].port->queueReads(currentCompletionQueue(), std::span(first, last));
    }
    groups.clear();
    reads.clear();
}

CompletionBatch::CompletionBatch()
{
    ++gathered.batchDepth;
}

CompletionBatch::~CompletionBatch()
{
    --gathered.batchDepth;
    flushThreadReads();
}

} // namespace qvn
