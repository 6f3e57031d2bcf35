#include "tests/instruments/melvox_fixture.h"

#include <cstdlib>

namespace melvoxtest {
namespace {

// Before the library's first pause (it reads the factor once): pauses at 2 %.
const bool kShortPauses = [] { return setenv("MELVOX_TEST_PAUSE_SCALE", "0.02", 1) == 0; }();

} // namespace

Lines LineReader::next(std::size_t count)
{
    const Lines all = instrument_.waitForLines(seen_ + count);
    const Lines fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end());
    seen_ = all.size();
    return fresh;
}

void MelvoxTest::SetUp()
{
    ASSERT_TRUE(kShortPauses);
    const std::string addresses = analyzer_.addressEntry(0, 20) + "," + powerMeter_.addressEntry(0, 13);
    setenv("GPIB_ADDRESSES", addresses.c_str(), 1);
    // A silent instrument costs a test 200 ms instead of the 10 s the library asks for.
    setenv("GPIB_TEST_TIMEOUT_CAP_MS", "200", 1);
    ASSERT_EQ(ChkSpecAna(), 1);
}

void MelvoxTest::TearDown()
{
    SpecOffLine();
}

Lines concat(std::initializer_list<Lines> parts)
{
    Lines joined;
    for (const Lines& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

} // namespace melvoxtest
