#pragma once

// The AF_PACKET socket of one binding of a network interface.

#include <cstdint>

namespace qvn {

// A raw socket bound to the interface, receiving nothing until
// setSocketReceiving turns it on. -1 when none can be had, with the driver's
// error in error: kQvnErrorAccessDenied when the process may not open packet
// sockets (also told once on stderr, where the caller's user sees it).
// ownFramesArrive is set when the kernel cannot leave out the frames this
// machine sends (before Linux 4.20): they then arrive with the others, and
// the reader tells them by their PACKET_OUTGOING type.
int openPacketSocket(unsigned interfaceIndex, bool& ownFramesArrive, uint32_t& error);

// On: the kernel keeps arriving frames for the socket until they are read.
// Off: it drops them at once, and the frames it kept are thrown away.
bool setSocketReceiving(int fd, bool receiving);

} // namespace qvn
