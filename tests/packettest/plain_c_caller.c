/* A plain C program with no Qt of its own: opens the test dialog named by its
   argument through the library's VB entry point, on an adapter joined to a
   second one by the in-memory wire, and says when the call has returned. */

#include "packettest/quadrel.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    static const uint8_t addressA[6] = {0x02, 0, 0, 0, 0x31, 0x01};
    static const uint8_t addressB[6] = {0x02, 0, 0, 0, 0x32, 0x02};
    WLAdapterInfo adapter;
    memset(&adapter, 0, sizeof adapter);
    adapter.handle = 31;
    if (argc != 2 || QvnWireCreate(adapter.handle, addressA, 32, addressB) != 1)
        return 2;
    if (strcmp(argv[1], "tx") == 0)
        VBQVTxShowDlg(&adapter);
    else if (strcmp(argv[1], "rx") == 0)
        VBQVRxShowDlg(&adapter);
    else
        VBQV2WayShowDlg(&adapter);
    printf("returned\n");
    QvnWireDestroy(adapter.handle);
    return 0;
}
