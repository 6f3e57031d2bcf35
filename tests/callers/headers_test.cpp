// The public headers, compiled as C11 (c_view.c), C++11 (cxx11_view.cpp) and
// C++20 (here) with every warning an error, declare the same functions in each
// language: a C caller reaches the very functions a C++ caller does.

#include "tests/callers/c_view.h"
#include "tests/callers/public_headers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace {

#define TESSEL_FUNCTION_NAME(name) #name,
const void* const kFunctionsSeenFromCxx[] = {TESSEL_PUBLIC_FUNCTIONS(TESSEL_FUNCTION_ADDRESS)};
const char* const kFunctionNames[] = {TESSEL_PUBLIC_FUNCTIONS(TESSEL_FUNCTION_NAME)};

std::string symbolAt(const void* address)
{
    Dl_info info{};
    return dladdr(address, &info) && info.dli_sname ? info.dli_sname : "(none)";
}

TEST(PublicHeaders, CAndCxxCallersReachTheSameFunctions)
{
    ASSERT_EQ(kFunctionCountSeenFromC, std::size(kFunctionsSeenFromCxx));
    for (std::size_t i = 0; i < std::size(kFunctionsSeenFromCxx); ++i)
        EXPECT_EQ(kFunctionsSeenFromC[i], kFunctionsSeenFromCxx[i])
            << kFunctionNames[i] << ": C reaches " << symbolAt(kFunctionsSeenFromC[i]);
    EXPECT_EQ(kMelvoxRoundSeenFromC, reinterpret_cast<const void*>(&melvox::round));
    EXPECT_EQ(melvox::round(-2.5), -3.0);
    EXPECT_EQ(gpibErrSeenFromC(), gpib::ERR);
}

} // namespace
