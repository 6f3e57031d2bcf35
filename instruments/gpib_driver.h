#pragma once

// The GPIB driver library (libgpib-32.so), loaded by name at the first bus call:
// first from the folder of libMelvox.so, then from the default search path. Its
// status variables are bound with it; each call is bound on its first use. When
// the library or a call cannot be bound, the call does nothing on the bus and
// leaves the status word ERR, the error code 0 and the count the system error.

namespace melvox {

// The driver's status, error code and byte count after the last bus call.
struct BusStatus {
    int ibsta = 0;
    int iberr = 0;
    long ibcntl = 0;
};

class GpibDriver {
public:
    int ibdev(int boardIndex, int pad, int sad, int tmo, int eot, int eos);
    int ibclr(int ud);
    int ibwrt(int ud, const void* buffer, long count);
    int ibrd(int ud, void* buffer, long count);
    int ibonl(int ud, int v);

    const BusStatus& status() const { return status_; }
    bool lastCallFailed() const;

private:
    template <typename Function, typename... Args>
    int call(Function*& slot, const char* name, int resultWithoutDriver, Args... args);
    bool loadLibrary();

    void* library_ = nullptr;
    int* ibsta_ = nullptr;
    int* iberr_ = nullptr;
    long* ibcntl_ = nullptr;
    int (*ibdev_)(int, int, int, int, int, int) = nullptr;
    int (*ibclr_)(int) = nullptr;
    int (*ibwrt_)(int, const void*, long) = nullptr;
    int (*ibrd_)(int, void*, long) = nullptr;
    int (*ibonl_)(int, int) = nullptr;
    BusStatus status_;
};

GpibDriver& gpibDriver();

} // namespace melvox
