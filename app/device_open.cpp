#include "app/device_open.h"

#include "app/shell_state.h"
#include "device/dll_function_manager.h"

namespace halvoren {

int OpenDevice(Variant v) {
    device::DLLFunctionManager& dll = *device::DLLFunctionManager::GetInstance();
    const SkinConfig& c = Shell().config;
    switch (v) {
    case Variant::Wren: return dll.InitMCUDevice(kMakerVendorId, kWrenProductId);
    case Variant::Heron: return dll.InitMCUDevice_Heron(kMakerVendorId, kHeronProductId);
    // The Heron_Driver page passes the four bytes of its lighting block; until that page
    // reads its block they are zero.
    case Variant::Heron_Driver: return dll.InitMCUDevice_Heron_Driver(kMakerVendorId, kHeronProductId, 0, 0, 0, 0);
    case Variant::Tern: return dll.InitMCUDevice_Tern(c.vidTern, c.pidTern, 0);
    case Variant::Plover: return dll.InitMCUDevice_Plover(c.vidPlover, c.pidPlover, 0);
    case Variant::Avocet: return dll.InitMCUDevice_Avocet(c.vidAvocet, c.pidAvocet, 0);
    }
    return 1;
}

} // namespace halvoren
