// Native stand-in: one lock for the process (tests run the program's jobs and the tool's
// commands in one process).
#include <mutex>

#include "platform/device_job_lock.h"

namespace platform {
namespace {
std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
} // namespace

DeviceJobLock DeviceJobLock::Hold() {
    Lock().lock();
    return DeviceJobLock(&Lock(), true);
}

DeviceJobLock DeviceJobLock::TryHold() {
    const bool held = Lock().try_lock();
    return DeviceJobLock(held ? &Lock() : nullptr, held);
}

DeviceJobLock::~DeviceJobLock() {
    if (held_) static_cast<std::mutex*>(handle_)->unlock();
}

} // namespace platform
