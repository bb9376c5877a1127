// The Heron family's key buttons: the key dialog's choice goes into the library's copy of
// the key table in a device job (like every call into the library), and the mouse gets it
// with the other changes on "write_data_<suffix>". A chosen macro first gets its place in
// the copy's macro memory.
#include "mouse/mouse_page_heron.h"

namespace mouse {

void HeronFamilyPage::OpenHeronKeyEdit(int keyIndex) {
    // The dialog works on the profile it was opened for, even when the mouse's own profile
    // button chooses another while it is open.
    const int profile = State().activeProfile;
    const std::optional<halvoren::KeyEditChoice> choice = ChooseKeyFunction(profile, keyIndex);
    if (!choice) return;
    KeyEditJob job{profile, keyIndex, choice->assignment, std::nullopt, std::nullopt, std::nullopt};
    if (choice->macro) {
        // Whether the macro fits the memory shows once the job has tried.
        job.macro = KeyEditJob::Macro{choice->macro->name, choice->macro->data, choice->macro->deviceId};
        LinkByUser(choice->macro->name); // the job places it when the mouse lacks it
    } else {
        // Any other function shows at once, and that it waits for the write.
        if (State().activeProfile == profile) ShowKeyChoice(keyIndex, *choice);
        MarkPending(true);
    }
    QueueKeyEdit(std::move(job));
}

} // namespace mouse
