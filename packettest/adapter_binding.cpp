#include "packettest/adapter_binding.h"

#include <cstring>
#include <system_error>

namespace quadrel {

CAdapterBinding::CAdapterBinding() = default;

CAdapterBinding::~CAdapterBinding()
{
    closeRuns();
    closeDriverBinding();
    QvnCloseEvent(requestOverlapped_.event);
    QvnCloseEvent(wakeEvent_);
}

bool CAdapterBinding::OpenBinding(int32_t handle)
{
    if (handle == 0)
        return false;
    driverHandle_ = handle;
    // A driver binding of the engine's own: engines on one adapter, and raw
    // reads on its handle, each see every frame and never take one from
    // another. Without permission for packet sockets binding fails, with the
    // driver's access error left for the caller. Handles the driver does not
    // know (an adapter that is not open) stay as they are, and runs on them
    // end at once.
    if (handle != -1) {
        const int32_t binding = QVN_OpenBinding(handle);
        if (binding) {
            driverHandle_ = binding;
            ownsDriverBinding_ = true;
        } else if (QVN_GetLastError() == kQvnErrorAccessDenied) {
            return false;
        }
    }
    requestOverlapped_.event = QvnCreateEvent(false, false);
    wakeEvent_ = QvnCreateEvent(false, false);
    if (!requestOverlapped_.event || !wakeEvent_)
        return false;
    QueryCurrentAddress();
    QVN_DisableLoopback(driverHandle_, 6, 6, ownAddress_);
    return true;
}

bool CAdapterBinding::QueryCurrentAddress()
{
    QvnNdisRequest request{};
    request.requestType = kQvnRequestQuery;
    request.oid = OID_802_3_CURRENT_ADDRESS;
    request.buffer = ownAddress_;
    request.bufferLength = sizeof ownAddress_;
    return QVN_MakeNdisRequest(driverHandle_, &request, &requestOverlapped_, 1) == 0;
}

bool CAdapterBinding::SetPacketFilter(uint32_t filter)
{
    QvnNdisRequest request{};
    request.requestType = kQvnRequestSet;
    request.oid = OID_GEN_CURRENT_PACKET_FILTER;
    request.buffer = &filter;
    request.bufferLength = sizeof filter;
    return QVN_MakeNdisRequest(driverHandle_, &request, &requestOverlapped_, 1) == 0;
}

uint32_t CAdapterBinding::duration() const
{
    const uint32_t start = startTick_;
    if (runActive_)
        return QvnGetTickCount() - start;
    return endTick_ - start;
}

MacAddress CAdapterBinding::ownAddress() const
{
    MacAddress address;
    std::memcpy(address.data(), ownAddress_, address.size());
    return address;
}

bool CAdapterBinding::startRun(const std::function<void()>& prepare, std::function<void()> body)
{
    std::lock_guard lock(runMutex_);
    if (closing_ || runFlag_)
        return false;
    if (worker_.joinable())
        worker_.join();
    prepare();
    runFlag_ = true;
    runActive_ = true;
    startTick_ = QvnGetTickCount();
    QvnSetEvent(wakeEvent_);
    try {
        worker_ = std::thread(std::move(body));
        return true;
    } catch (const std::system_error&) {
        runFlag_ = false;
        runActive_ = false;
        endTick_ = startTick_.load();
        return false;
    }
}

void CAdapterBinding::requestStop()
{
    runFlag_ = false;
    if (wakeEvent_)
        QvnSetEvent(wakeEvent_);
}

void CAdapterBinding::endRun(QuadrelCallback done, void* argument)
{
    endTick_ = QvnGetTickCount();
    runFlag_ = false;
    runActive_ = false;
    if (done)
        callbacks_.start(done, argument);
}

void CAdapterBinding::closeDriverBinding()
{
    if (ownsDriverBinding_.exchange(false))
        QVN_CloseBinding(driverHandle_);
}

void CAdapterBinding::cancelSends()
{
    // Another binding of the adapter, or its own handle, may carry sends of
    // other callers: only the engine's own binding is cancelled.
    if (ownsDriverBinding_)
        QVN_CancelPacketSends(driverHandle_);
}

void CAdapterBinding::stopRunAndCancelSends()
{
    std::lock_guard lock(runMutex_);
    requestStop();
    cancelSends();
}

void CAdapterBinding::closeRuns()
{
    std::thread worker;
    {
        std::lock_guard lock(runMutex_);
        closing_ = true;
        worker = std::move(worker_);
    }
    requestStop();
    if (worker.joinable())
        worker.join();
    callbacks_.waitAll();
}

} // namespace quadrel
