/* A plain C program with no Qt of its own: opens the test dialog named by its
   argument through the library's VB entry point, on an adapter joined to a
   second one by the in-memory wire, and says when the call has returned. */

#include <stdint.h>
#include <stdio.h>
#include <string.h>

extern void VBQVTxShowDlg(void* adapter);
extern void VBQVRxShowDlg(void* adapter);
extern void VBQV2WayShowDlg(void* adapter);
extern int QvnWireCreate(int32_t handleA, const uint8_t* addressA, int32_t handleB, const uint8_t* addressB);
extern void QvnWireDestroy(int32_t handle);

int main(int argc, char** argv)
{
    static const uint8_t addressA[6] = {0x02, 0, 0, 0, 0x31, 0x01};
    static const uint8_t addressB[6] = {0x02, 0, 0, 0, 0x32, 0x02};
    /* The adapter descriptor: 541 bytes, the driver handle in its first word. */
    unsigned char adapter[541] = {0};
    const int32_t handle = 31;
    if (argc != 2 || QvnWireCreate(handle, addressA, 32, addressB) != 1)
        return 2;
    memcpy(adapter, &handle, sizeof handle);
    if (strcmp(argv[1], "tx") == 0)
        VBQVTxShowDlg(adapter);
    else if (strcmp(argv[1], "rx") == 0)
        VBQVRxShowDlg(adapter);
    else
        VBQV2WayShowDlg(adapter);
    printf("returned\n");
    QvnWireDestroy(handle);
    return 0;
}
