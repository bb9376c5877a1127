// The fire-key editor a mouse page embeds in its "Rapid fire" section: seven gun buttons
// choose a preset, whose one to three slots show as segments of fields (count, X and Y
// with their adjustments, shoot time, colour; the Heron: stop box, count, Y and its
// offset, delay, colour). Every accepted change is saved at once: the preset's slots go to
// the host, which writes them to the device as a job (the Heron: into its library's copy,
// which the page's write button commits).
//
// Values are corrected while the user types (see keys/fire_key_editor.h); a field whose
// step is not in its slot is disabled, and a preset whose slots were not all read from the
// device is neither shown nor saved.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "keys/fire_key_editor.h"
#include "mouse/fire_key_host.h"
#include "mouse/fire_macro_slots.h"
#include "ui/core/container.h"
#include "ui/core/notify.h"

namespace ui {
class CPaintManagerUI;
class CCheckBoxUI;
}

namespace mouse {

class FireKeyPage : public ui::CVerticalLayoutUI, public ui::INotifyUI {
public:
    FireKeyPage(ui::CPaintManagerUI* pm, Variant variant, FireKeyHost& host);
    ~FireKeyPage() override;

    void Notify(ui::TNotifyUI& msg) override;
    // Shown as the page's section: the first preset when none is shown yet.
    void SetVisible(bool visible) override;

    // Shows a preset (0..6); false, with nothing shown, when the preset does not exist or
    // its slots were not all read.
    bool Load(int preset);
    // The preset shown, -1 when none.
    int CurrentPreset() const { return preset_; }
    // The device was read again: nothing the fields show may be saved any more. Shown, the
    // editor shows its preset again as the state now has it; hidden, it forgets the preset
    // and the next showing starts from the first one.
    void Forget();

    // A control of the editor by its name without the suffix, or by its full name.
    ui::CControlUI* Find(std::string_view baseName) const;
    ui::CControlUI* FindNamed(const std::string& name) const;
    ui::CControlUI* Field(halvoren::fire::Field field, int segment) const;
    // A segment's stop check box (Heron), or null.
    ui::CCheckBoxUI* StopBox(int segment) const;

private:
    void Build();
    void ShowNothing();
    void OnTextChanged(ui::CControlUI* sender);
    void PickColour(int segment);
    void Save();
    std::optional<int> FieldValue(halvoren::fire::Field field, int segment) const;
    // The control names of a segment's fields and colour, as this mouse's skin has them.
    std::string FieldName(halvoren::fire::Field field, int segment) const;
    std::string ColourName(int segment) const;

    ui::CPaintManagerUI* pm_;
    Variant variant_;
    const FireEditorVariant& editor_;
    FireKeyHost& host_;
    std::string suffix_;
    int preset_ = -1;
    halvoren::fire::SlotRange range_{};
    bool showing_ = false; // fields are being filled: their changes are not the user's
};

// The editor for a class name of the skin ("FireKeyEdit_Tern"), or null.
FireKeyPage* CreateFireKeyEditor(std::string_view className, ui::CPaintManagerUI* pm, Variant variant,
                                 FireKeyHost& host);

// Whether new fire-macro assignments keep the pointer to the left (the key dialog adds it
// to their parameter); one flag per mouse, on at start.
std::uint8_t& FireKeepLeft(Variant variant);

} // namespace mouse
