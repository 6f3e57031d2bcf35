#pragma once

// Marks a function as part of a shared library's exported interface; everything
// else is hidden by the build.
#define TESSEL_EXPORT __attribute__((visibility("default")))
