/* libQuadrel: captures test frames on one interface while the transmit engine
 * sends them on another, and counts good, bad and lost frames.
 * Usage: capture_count SEND_INTERFACE CAPTURE_INTERFACE COUNT
 * (raw packet sockets need root or CAP_NET_RAW) */

#include <quadrel.h>

#include <net/if.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kMaxReports = 1000 };

/* Filled by the capture's worker; read by reportArrived. Each record is
 * 24 bytes here (sizeof(_Rx_Frame_Report_Quiet)). Kept until QVRxClose. */
static _Rx_Frame_Report_Quiet gReports[kMaxReports];
static atomic_uint gGoodReports;
static atomic_bool gCaptureDone;

/* Each callback runs on a thread of its own. */
static unsigned int reportArrived(void* argument)
{
    const _Rx_Frame_Report_Quiet* report = argument;
    if (report->IsGood)
        atomic_fetch_add(&gGoodReports, 1);
    return 0;
}

static unsigned int captureDone(void* argument)
{
    (void)argument;
    atomic_store(&gCaptureDone, true);
    return 0;
}

static int openInterface(WLAdapterInfo* adapter, const char* name)
{
    memset(adapter, 0, sizeof *adapter);
    const unsigned index = if_nametoindex(name);
    if (index == 0) {
        fprintf(stderr, "%s: no such interface\n", name);
        return 0;
    }
    adapter->handle = kQvnInterfaceHandleBase + (int32_t)index;
    snprintf(adapter->name, sizeof adapter->name, "%s", name);
    return 1;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s SEND_INTERFACE CAPTURE_INTERFACE COUNT\n", argv[0]);
        return 2;
    }
    const uint32_t count = (uint32_t)strtoul(argv[3], NULL, 10);
    WLAdapterInfo sender, receiver;
    if (!openInterface(&sender, argv[1]) || !openInterface(&receiver, argv[2]))
        return 1;
    void* tx = QVTxCreate(&sender);
    void* rx = QVRxCreate(&receiver);
    if (!tx || !rx) {
        fprintf(stderr, "cannot bind the engines to %s and %s\n", argv[1], argv[2]);
        QVTxClose(tx);
        QVRxClose(rx);
        return 1;
    }

    /* Any sender; stop after count frames; check bad and lost frames; one quiet
     * report per frame, as long as the array has room. */
    const uint32_t capacity = count < kMaxReports ? count : kMaxReports;
    if (!QVRxStartCapture(rx, NULL, count, true, true, false, false, captureDone, NULL, REPORT_ALL, reportArrived,
                          gReports, capacity, NULL, NULL, 0, NULL)) {
        fprintf(stderr, "the capture did not start\n");
        return 1;
    }
    /* Counting pattern, broadcast, 100-byte payloads, numbered and checksummed,
     * one frame a millisecond. */
    if (!QVTxSend(tx, 2, NULL, 100, count, 1, true, true, false, 0, NULL, NULL)) {
        fprintf(stderr, "the transmit did not start\n");
        return 1;
    }
    for (int waited = 0; !atomic_load(&gCaptureDone) && waited < 5000; waited += 10)
        QvnSleepEx(10, false);
    QVRxStopCapture(rx);

    const uint32_t sent = QVTxGetPacketSent(tx);
    const uint32_t good = QVRxGetPacketsGood(rx);
    const uint32_t bad = QVRxGetPacketsBad(rx);
    const uint32_t lost = QVRxGetPacketsLost(rx);
    /* Close waits for the workers and every callback: the reports are complete. */
    QVTxClose(tx);
    QVRxClose(rx);
    printf("sent %u, captured %u good, %u bad, %u lost, %u good reports\n", sent, good, bad, lost,
           atomic_load(&gGoodReports));
    return good == count ? 0 : 1;
}
