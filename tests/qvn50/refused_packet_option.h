#pragma once

// Makes the kernel look older than Linux 4.20 to the packet sockets the
// process opens next: their request for PACKET_IGNORE_OUTGOING is refused as
// such a kernel refuses it (ENOPROTOOPT). Works through a setsockopt of the
// test program's own, which comes before libc's for the driver's calls too.

// The next sockets that ask for the option are refused; 0 ends the refusals.
void refuseIgnoreOutgoing(int sockets);
// Refusals still to come.
int ignoreOutgoingRefusalsLeft();
