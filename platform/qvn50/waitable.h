#pragma once

// Events, overlapped operations and alertable waits: the thread services the
// packet driver's callers expect. They are part of the driver's exported
// interface, declared with it in qvn50.h.

#include "platform/qvn50/qvn50.h"
