// What the main window needs of every device page: a connected flag, connect-and-read,
// a write operation, a presence probe, and notification handling.
#pragma once

#include <atomic>
#include <functional>

#include "device/device_operation.h"
#include "device/device_variant.h"
#include "pages/device_host.h"
#include "ui/core/container.h"
#include "ui/core/notify.h"
#include "ui/core/window.h"

namespace halvoren {

class DevicePage : public ui::CContainerUI, public ui::INotifyUI {
public:
    DevicePage(DeviceHost* owner, Variant variant);
    ~DevicePage() override;
    Variant GetVariant() const { return variant_; }
    const VariantInfo& Info() const { return InfoOf(variant_); }

    // 1 when the device answered at the last connect-and-read. Written by the worker and
    // by the UI thread.
    std::atomic<int> connected{0};
    // True from a write the device refused until the next write or read it accepts: the
    // main window's status line then says so for the page shown.
    std::atomic<bool> refused{false};

    // Opens the device and reads everything into the page's state (worker thread).
    virtual bool ConnectAndRead() = 0;
    // Runs one write operation of the page's family (worker thread); argument: what the
    // operation writes besides the state (the stage of a stage write). An operation of
    // another family is refused without a device call.
    virtual void Write(const DeviceOperation& operation, int argument) = 0;
    // Calls the variant's initialisation entry point with exactly the arguments of
    // connect-and-read: true when the device answers (worker thread).
    virtual bool Probe() = 0;

    // How the page waits for its device to come back from a restart after a write:
    // Report: the device reports back when it is ready (device arrivals wait for that);
    // Arrival: it comes back as a new arrival, whose read ends the wait.
    // Either way the main window reads the device again when it has not come back in
    // time, so no page stays greyed.
    enum class RestartWait { None, Report, Arrival };
    std::atomic<RestartWait> restart{RestartWait::None};
    // The device did not come back in time (or reported a failed restart): stop waiting
    // and read it again, which shows it gone if it is (UI thread).
    virtual void GiveUpRestart();
    // A job for this page starts (UI thread): the device area takes no input until the
    // job ends, so no click changes the state the worker uses. It keeps its look: a quick
    // write does not flash the page grey.
    void ShowBusy();
    // The job has run a while (UI thread): the device area looks disabled too, until the
    // page shows the job's outcome.
    void ShowBusyLook();
    // The job has ended (UI thread): the device area takes input again.
    void EndBusy();
    // Worker thread: the device takes profile (from 0) as its active profile, the write the
    // page's profile buttons make; false when the page cannot switch now.
    virtual bool SwitchProfile(int /*profile*/) { return false; }
    // UI thread: false while the page cannot switch without losing something (changes not
    // written yet); the switch then waits.
    virtual bool CanSwitchProfileNow() const { return true; }
    // UI thread, while no job runs: the profile the page shows as the device's active one
    // (from 1; 0 when the page has none).
    virtual int ActiveProfile() const { return 0; }
    // UI thread: the game whose per-game profile the device has now (empty: none), shown
    // beside the profile buttons.
    void ShowChosenByGame(const std::string& game);

    // The user is about to leave the page for another device's (UI thread). A page whose
    // changes wait to be written asks first; false keeps the user on the page.
    virtual bool AgreesToLeave() { return true; }

    void Notify(ui::TNotifyUI& msg) override;
    // An "Update_Profile" that ends a job of this page's device (or of every device): only
    // then has the page anything new to show.
    bool EndsOwnJob(const ui::TNotifyUI& msg) const;
    // The main window is going away: nothing to tell it any more.
    virtual void DetachOwner() { owner_ = nullptr; }

protected:
    // Shows the connected state: the device area is enabled exactly while connected.
    virtual void Refresh();
    // Every page's write ends here (on the thread that wrote): it remembers whether the device took
    // the change, and when it did not, reads the device again (`readBack`, reads only, no
    // retry) so the page shows what the device holds, or that it is gone.
    void AfterWrite(bool accepted, const std::function<void()>& readBack);
    // The window the page's dialogs belong to, and its handle (null once the main window
    // has gone).
    ui::CWindowWnd* OwnerWindow() const;
    ui::NativeHandle OwnerHandle() const;
    DeviceHost* owner_;
    Variant variant_;
};

} // namespace halvoren
