// The exported functions of libDot1xMD5.so and its test hooks.

#include "platform/dot1x/dot1x.h"
#include "platform/dot1x/dot1x_sim.h"
#include "platform/dot1x/dot1x_simulator.h"
#include "platform/qv12app/call_log.h"

using dot1x::Simulator;

// Each export forwards to the single Simulator instance, whose methods take its lock for the whole
// call.
int32_t VBAcGlobalOpenContext(const void* contextName) { return Simulator::instance().openGlobal(contextName); }
int32_t VBAcContextType(int32_t handle) { return Simulator::instance().contextType(handle); }
void VBAcContextRelease(int32_t handle) { Simulator::instance().release(handle); }
int32_t VBAcIterateAdapters(int32_t globalContext) { return Simulator::instance().iterateAdapters(globalContext); }
int32_t VBAcIterateAdaptersNext(int32_t iterator) { return Simulator::instance().iterateNext(iterator); }

int32_t VBAcAdapterGetName(int32_t adapter, void* buffer, int32_t bufferSize)
{
    return Simulator::instance().getName(adapter, buffer, bufferSize);
}

int32_t VBAcAdapterAuthenticate(int32_t adapter, int32_t flags)
{
    return Simulator::instance().authenticate(adapter, flags);
}

int32_t VBAcContextConfigMd5Credentials(int32_t adapter, const void* loginName, const void* password)
{
    return Simulator::instance().configCredentials(adapter, loginName, password);
}

int32_t VBAcAdapterQuery(int32_t adapter, int32_t what) { return Simulator::instance().query(adapter, what); }
int32_t VBAcAdapterAuthenticateStop(int32_t adapter) { return Simulator::instance().authenticateStop(adapter); }
int32_t VBAcStatusNumber(int32_t status) { return Simulator::instance().statusNumber(status); }

int32_t Dot1xSimLoadWorldJson(const char* jsonText)
{
    // A null text is handled as empty text. The result is 1 when the JSON loaded without a problem
    // and 0 otherwise.
    return Simulator::instance().loadWorldJson(jsonText ? jsonText : "") ? 1 : 0;
}

void Dot1xSimForceResult(const char* functionName, int32_t result, int32_t calls)
{
    // A null name becomes the empty name.
    Simulator::instance().forceResult(functionName ? functionName : "", result, calls);
}

void Dot1xSimClearForcedResults() { Simulator::instance().clearForcedResults(); }
void Dot1xSimAdvanceMs(int64_t ms) { Simulator::instance().advanceMs(ms); }
int32_t Dot1xSimLiveContexts() { return Simulator::instance().liveContexts(); }
// The size is narrowed to int32_t for the C interface.
int32_t Dot1xSimCallLogCount() { return static_cast<int32_t>(Simulator::instance().callLogSize()); }

int32_t Dot1xSimCallLogEntry(int32_t index, char* buffer, int32_t bufferSize)
{
    // A negative index has no entry, so -1 is returned before the size_t conversion could turn it
    // into a huge index.
    if (index < 0)
        return -1;
    // callLogEntry gives no text for an index past the end, which copyLogEntry reports as -1.
    // Otherwise the entry is copied, cut to bufferSize, and its full length is returned.
    return qv::copyLogEntry(Simulator::instance().callLogEntry(static_cast<std::size_t>(index)), buffer, bufferSize);
}

void Dot1xSimClearCallLog() { Simulator::instance().clearCallLog(); }
