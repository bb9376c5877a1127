/*
 * Fills a library's shared entry points from the loader's Heron_Driver or Heron slots by variant.
 * It also hands out one recursive lock per library and routes the open call, which on Heron_Driver
 * passes the block's bytes.
 */
#include "mouse/heron_family_library.h"

#include <cassert>

namespace mouse {

HeronFamilyLibrary HeronFamilyLibraryOf(Variant v, device::DLLFunctionManager& m) {
    assert(halvoren::FamilyOf(v) == halvoren::Family::HeronFamily);
    HeronFamilyLibrary lib{v, &m};
    const bool driver = v == Variant::Heron_Driver;
#define HV_HERON_FILL(Name) lib.Name = driver ? m.Name##_Heron_Driver : m.Name##_Heron;
    HV_HERON_FAMILY_SHARED(HV_HERON_FILL)
#undef HV_HERON_FILL
    return lib;
}

std::recursive_mutex& HeronLibraryMutex(Variant v) {
    // Any variant other than Heron_Driver shares Heron's lock.
    static std::recursive_mutex heron, driver;
    return v == Variant::Heron_Driver ? driver : heron;
}

int HeronFamilyLibrary::Open(int vid, int pid, const std::array<unsigned char, 4>& block) const {
    if (variant == Variant::Heron_Driver)
        return manager->InitMCUDevice_Heron_Driver(vid, pid, block[0], block[1], block[2], block[3]);
    return manager->InitMCUDevice_Heron(vid, pid);
}

} // namespace mouse
