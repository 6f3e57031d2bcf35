// The public headers compile as C++11 too, with their layouts checked there.

#include "tests/callers/public_headers.h"
