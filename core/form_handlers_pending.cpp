// Temporary: handlers whose area is still being written. Each area deletes its
// own block when its file defines the handlers. This file goes when it is empty.

#include "core/main_form.h"
