// A program that uses the adapter library the way a packet test program does:
// it opens a Linux interface by name ("lo") and reads it, nothing more. With
// the argument "list" it first lists the adapters, as the utility does. The
// tests start it to see what the library leaves behind. With "serve" it lists
// the adapters, says "ready" and keeps the library running until its input
// ends, for qv12sim to reach.

#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

#include "platform/qv12app/nic_interfaces.h"
#include "platform/qv12app/qv12app.h"

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "serve") {
        AdapterEntry entries[10];
        int32_t count = 10;
        VBCreateNICAdapterList(entries, &count);
        std::printf("ready\n");
        std::fflush(stdout);
        char byte;
        while (read(0, &byte, 1) > 0) {
        }
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "list") {
        AdapterEntry entries[10];
        VBCreateAllNICAdapterList(entries, 10);
    }
    WLAdapterInfo info{};
    info.handle = -1;
    std::strcpy(info.name, "lo");
    resetAdapterInfoTail(info);
    if ((VBQvOpenAdapter(&info) & 0xFFFF) != 1)
        return 1;
    uint8_t mac[6];
    _LOCAL_TALLY_STRUCT tally;
    if (GetNICAdapterMAC(&info, mac) != 0 || GetNICAdapterTally(&info, &tally) != 0)
        return 2;
    // What a packet test asks of any adapter; an interface has no answer to them.
    QueryWL_TxRateControl(&info);
    QueryWL_PreambleMode(&info);
    VBQVGetOSVersion();
    VBQueryWLIsWindows95();
    VBQvCloseAdapter(&info);
    return 0;
}
