// What a device page may ask of the window that holds it (the main window): the window
// itself, as the owner of the page's dialogs and the source of its notifications, and the
// one queue of device jobs that every device call goes through.
#pragma once

#include <functional>

#include "device/device_operation.h"
#include "device/device_variant.h"

namespace ui {
class WindowImplBase;
}

namespace halvoren {

class DevicePage;

class DeviceHost {
public:
    // What a device job does with its pages, on the worker:
    // ReadAll: connect-and-read (behind the progress window);
    // Write: the page's write operation (behind the progress window);
    // SwitchProfile: a per-game profile switch (argument: the profile from 0);
    // Arrival: connect-and-read of the pages whose device is not there (or comes back
    //   from a restart); Removal: a presence probe of the connected pages.
    enum class Routine { ReadAll, Write, SwitchProfile, Arrival, Removal };
    struct DeviceJob {
        int variantIndex = 0; // 0: every device, 1..6: one
        Routine routine = Routine::ReadAll;
        DeviceOperation operation;
        int argument = 0; // what the operation writes besides the state (a stage)
        bool operator==(const DeviceJob&) const = default;
    };

    // The window the pages live in.
    virtual ui::WindowImplBase& Window() = 0;

    // Asks for a device job. There is only ever one job: one asked for while another runs
    // (or while others wait) waits its turn, and one the same as a job that already waits
    // is not added twice (the waiting one sends the page's state as it is when it runs).
    // Nothing asked for is dropped, except with its page or when the window closes.
    virtual void RequestJob(const DeviceJob& job) = 0;
    void RequestJob(int variantIndex, Routine routine, DeviceOperation operation = {}, int argument = 0) {
        RequestJob(DeviceJob{variantIndex, routine, operation, argument});
    }
    // Runs the work now when no device job runs, else when the running job has ended (in
    // the order asked). Work of a page that goes away is dropped with it.
    virtual void WhenIdle(DevicePage* page, std::function<void()> work) = 0;
    // Reads one variant's device again (read-all routine for that variant), now or after
    // the running job.
    virtual void RequestRead(Variant variant) = 0;
    // A device job runs, or its pages have not yet shown its outcome.
    virtual bool IsBusy() const = 0;
    // The line that says whether the shown device answers, or refused the last change.
    virtual void ShowDeviceStatus() = 0;
    // A page that goes away leaves its slot.
    virtual void ForgetPage(DevicePage* page) = 0;

protected:
    ~DeviceHost() = default;
};

} // namespace halvoren
