// The QvSim test hooks.

#include "platform/qv12app/qv12app_sim.h"

#include "platform/qv12app/simulator.h"
#include "platform/qv12app/world_loader.h"

using qv::Simulator;

int32_t QvSimLoadWorldFile(const char* path)
{
    // A null or empty path reloads the start world, which is the file named by QV12APP_WORLD or
    // else the built-in default; it returns 1 even when that source has a problem.
    if (!path || !*path)
        return Simulator::instance().loadStartWorld() ? 1 : 0;
    return Simulator::instance().loadWorldFile(path) ? 1 : 0;
}

int32_t QvSimLoadWorldJson(const char* jsonText)
{
    // A null text is parsed as an empty one; a parse problem makes this return 0.
    return Simulator::instance().loadWorld(qv::parseWorld(jsonText ? jsonText : "", "text")) ? 1 : 0;
}

int32_t QvSimPlugAdapter(const char* adapterName)
{
    // A null name, or a name no world adapter has, returns 0; unplugging an adapter that is
    // already absent still returns 1.
    return adapterName && Simulator::instance().setPresent(adapterName, true) ? 1 : 0;
}

int32_t QvSimUnplugAdapter(const char* adapterName)
{
    return adapterName && Simulator::instance().setPresent(adapterName, false) ? 1 : 0;
}

void QvSimForceResult(const char* functionName, int32_t result, int32_t calls)
{
    if (functionName)
        Simulator::instance().forceResult(functionName, result, calls);
}

void QvSimClearForcedResults()
{
    Simulator::instance().clearForcedResults();
}

void QvSimSetTimeMs(int64_t ms)
{
    Simulator::instance().setTimeMs(ms);
}

void QvSimAdvanceMs(int64_t ms)
{
    Simulator::instance().advanceMs(ms);
}

int32_t QvSimCallLogCount()
{
    return static_cast<int32_t>(Simulator::instance().callLogCount());
}

int32_t QvSimCallLogEntry(int32_t index, char* buffer, int32_t bufferSize)
{
    // Negative indexes stop here with -1; an index past the log gives copyLogEntry the empty
    // result of callLogEntry.
    if (index < 0)
        return -1;
    return qv::copyLogEntry(Simulator::instance().callLogEntry(static_cast<std::size_t>(index)), buffer, bufferSize);
}

void QvSimClearCallLog()
{
    Simulator::instance().clearCallLog();
}
