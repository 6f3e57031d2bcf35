/* libQVN50: opens a network interface and sends broadcast frames on it, then
 * runs their completions in alertable waits.
 * Usage: send_frames INTERFACE COUNT (raw packet sockets need root or CAP_NET_RAW) */

#include <qvn50.h>

#include <net/if.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kFrameLength = 60 };

static unsigned gCompleted;
static unsigned gFailed;

/* Runs on this program's main thread, inside QvnSleepEx below. */
static void frameSent(uint32_t error, uint32_t bytes, QvnOverlapped* overlapped)
{
    (void)bytes;
    (void)overlapped;
    if (error == 0)
        ++gCompleted;
    else
        ++gFailed;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s INTERFACE COUNT\n", argv[0]);
        return 2;
    }
    const unsigned index = if_nametoindex(argv[1]);
    const unsigned count = (unsigned)strtoul(argv[2], NULL, 10);
    if (index == 0) {
        fprintf(stderr, "%s: no such interface\n", argv[1]);
        return 1;
    }
    const int32_t handle = kQvnInterfaceHandleBase + (int32_t)index;

    /* The interface's own address, for the frames' source. */
    uint8_t address[32] = {0};
    QvnNdisRequest request;
    memset(&request, 0, sizeof request);
    request.requestType = kQvnRequestQuery;
    request.oid = OID_802_3_CURRENT_ADDRESS;
    request.buffer = address;
    request.bufferLength = sizeof address;
    QvnOverlapped requestState;
    memset(&requestState, 0, sizeof requestState);
    if (QVN_MakeNdisRequest(handle, &request, &requestState, 1) != 0) {
        fprintf(stderr, "%s: cannot read the address (error %u)\n", argv[1], QVN_GetLastError());
        return 1;
    }

    /* Each frame, its bytes-done word and its overlapped record belong to the
     * driver until the frame's completion has run, so each send has its own. */
    uint8_t (*frames)[kFrameLength] = calloc(count, kFrameLength);
    uint32_t* bytesDone = calloc(count, sizeof *bytesDone);
    QvnOverlapped* overlapped = calloc(count, sizeof *overlapped);
    if (count > 0 && (!frames || !bytesDone || !overlapped))
        return 1;
    unsigned queued = 0;
    for (; queued < count; ++queued) {
        uint8_t* frame = frames[queued];
        memset(frame, 0xFF, 6);                 /* broadcast */
        memcpy(frame + 6, address, 6);
        frame[12] = 0x88;                       /* EtherType 0x88B5, for local experiments */
        frame[13] = 0xB5;
        frame[14] = (uint8_t)(queued >> 8);
        frame[15] = (uint8_t)queued;
        if (!QVN_PacketSendEx(handle, frame, kFrameLength, &bytesDone[queued], &overlapped[queued], frameSent)) {
            fprintf(stderr, "%s: send refused (error %u)\n", argv[1], QVN_GetLastError());
            break;
        }
    }

    /* Completions run only here, while this thread waits alertably. */
    while (gCompleted + gFailed < queued && QvnSleepEx(1000, true) == kQvnWaitIoCompletion) {
    }
    printf("sent %u of %u frames on %s\n", gCompleted, count, argv[1]);
    free(frames);
    free(bytesDone);
    free(overlapped);
    return gCompleted == count ? 0 : 1;
}
