/*
 * Sleeps for the ordered pauses, scaled by a test factor that is read once from the environment.
 */
#include "instruments/pauses.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace melvox {
namespace {

double pauseScale()
{
    const char* text = std::getenv("MELVOX_TEST_PAUSE_SCALE");
    if (!text || !*text)
        return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    // Trailing text, NaN, or a value outside 0 to 1 such as 1.5 keeps full-length pauses.
    return (*end == '\0' && scale >= 0.0 && scale <= 1.0) ? scale : 1.0;
}

} // namespace

void pauseMs(int ms)
{
    static const double scale = pauseScale();
    const auto pause = std::chrono::duration<double, std::milli>(ms * scale);
    if (pause.count() > 0)
        std::this_thread::sleep_for(pause);
}

} // namespace melvox
