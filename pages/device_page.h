// What the main window needs of every device page: its device's service (which the
// worker runs), showing that a job runs, and notification handling. A page is a view: it
// shows what its service holds and asks the main window for jobs.
#pragma once

#include <atomic>
#include <functional>

#include "device/device_operation.h"
#include "device/device_service.h"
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

    // The device as the program works with it: what the worker runs, what the page shows.
    virtual DeviceService& Service() const = 0;
    bool Connected() const { return Service().connected == 1; }
    using RestartWait = DeviceService::RestartWait;

    // A job for this page starts (UI thread): the device area takes no input until the
    // job ends, so no click changes the state the worker uses. It keeps its look: a quick
    // write does not flash the page grey.
    void ShowBusy();
    // The job has run a while (UI thread): the device area looks disabled too, until the
    // page shows the job's outcome.
    void ShowBusyLook();
    // The job has ended (UI thread): the device area takes input again.
    void EndBusy();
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
    // The window the page's dialogs belong to, and its handle (null once the main window
    // has gone).
    ui::CWindowWnd* OwnerWindow() const;
    ui::NativeHandle OwnerHandle() const;
    DeviceHost* owner_;
    Variant variant_;
};

} // namespace halvoren
