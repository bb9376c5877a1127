#include "device/device_service.h"

#include <map>
#include <mutex>

namespace halvoren {

namespace {

// The listener of each variant. A report thread may still call after its window has gone:
// it then finds nothing here instead of freed memory.
std::mutex g_listenersMutex;
struct Registered {
    const void* owner;
    DeviceService::Listener listener;
};
std::map<Variant, Registered> g_listeners;

} // namespace

DeviceService::~DeviceService() = default;

void DeviceService::Listen(Variant variant, const void* owner, Listener listener) {
    std::lock_guard lock(g_listenersMutex);
    g_listeners[variant] = {owner, std::move(listener)};
}

void DeviceService::StopListening(Variant variant, const void* owner) {
    std::lock_guard lock(g_listenersMutex);
    auto it = g_listeners.find(variant);
    if (it != g_listeners.end() && it->second.owner == owner) g_listeners.erase(it);
}

void DeviceService::Tell(Variant variant, std::string_view what, std::intptr_t w, std::intptr_t l) {
    // Called under the lock, so a listener taken away has finished its last call.
    std::lock_guard lock(g_listenersMutex);
    auto it = g_listeners.find(variant);
    if (it != g_listeners.end() && it->second.listener) it->second.listener(what, w, l);
}

void DeviceService::AfterWrite(bool accepted, const std::function<void()>& readBack) {
    refused = !accepted;
    if (!accepted && readBack) readBack();
}

} // namespace halvoren
