/* The adapter library's headers as a C program includes them: this file only
   has to compile (it is built with the tests). */

#include "platform/qv12app/qv12app.h"
#include "platform/qv12app/qv12app_sim.h"

int openLoopback(void)
{
    WLAdapterInfo info = {0};
    info.handle = -1;
    info.name[0] = 'l';
    info.name[1] = 'o';
    return VBQvOpenAdapter(&info) & 0xFFFF;
}
