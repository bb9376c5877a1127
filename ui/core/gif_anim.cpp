#include "ui/core/gif_anim.h"

#include <algorithm>

#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace ui {

namespace {
constexpr int kFrameTimer = 1;
}

CGifAnimUI::~CGifAnimUI() {
    if (manager_) manager_->KillTimers(this);
}

bool CGifAnimUI::SetAttribute(std::string_view name, std::string_view value) {
    const std::string n = ToLowerAscii(name);
    if (n == "bkimage" || n == "gif") SetGifFile(value);
    else if (n == "autoplay") autoPlay_ = ParseBool(value);
    else if (n == "loop") loop_ = ParseBool(value);
    else return CControlUI::SetAttribute(name, value);
    return true;
}

void CGifAnimUI::SetGifFile(std::string_view file) {
    StopGif();
    ImageDesc d;
    file_ = ParseImageDesc(file, d) ? d.file : std::string(file);
    frame_ = 0;
    Invalidate();
}

std::shared_ptr<Image> CGifAnimUI::Picture() {
    if (!manager_ || file_.empty()) return nullptr;
    return manager_->GetImage(file_);
}

int CGifAnimUI::GetFrameCount() {
    auto img = Picture();
    return img ? img->frameCount() : 0;
}

void CGifAnimUI::SetManager(CPaintManagerUI* manager, CControlUI* parent) {
    if (manager_ && manager != manager_) {
        manager_->KillTimers(this);
        playing_ = false;
    }
    CControlUI::SetManager(manager, parent);
    if (manager_ && autoPlay_ && visible_) PlayGif();
}

void CGifAnimUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    if (!visible) {
        const bool was = playing_;
        StopGif();
        wantPlay_ = was || autoPlay_;
    } else if (wantPlay_ || autoPlay_) {
        PlayGif();
    }
}

void CGifAnimUI::PlayGif() {
    wantPlay_ = true;
    if (playing_ || !manager_) return;
    auto img = Picture();
    if (!img || img->frameCount() < 2) return; // a still picture needs no timer
    playing_ = true;
    ScheduleNext();
}

void CGifAnimUI::StopGif() {
    wantPlay_ = false;
    if (!playing_) return;
    playing_ = false;
    if (manager_) manager_->KillTimer(this, kFrameTimer);
}

void CGifAnimUI::ScheduleNext() {
    auto img = Picture();
    if (!img || !manager_) return;
    int delay = frame_ < static_cast<int>(img->frameDelaysMs.size()) ? img->frameDelaysMs[frame_] : 100;
    // Browsers treat tiny delays as 100 ms; so do we, to keep idle CPU low.
    if (delay < 20) delay = 100;
    manager_->SetTimer(this, kFrameTimer, static_cast<unsigned>(delay));
}

void CGifAnimUI::DoEvent(TEventUI& event) {
    if (event.type == EventType::Timer && event.key == kFrameTimer && playing_) {
        manager_->KillTimer(this, kFrameTimer);
        if (!IsVisible()) {
            // A parent (a tab page, say) was hidden, which SetVisible does not hear about:
            // stop here and resume when painted again (see PaintBkImage).
            playing_ = false;
            return;
        }
        const int count = GetFrameCount();
        if (count < 2) {
            playing_ = false;
            return;
        }
        if (frame_ + 1 >= count && !loop_) {
            playing_ = false;
            wantPlay_ = false; // finished: painting must not start it again
            return;
        }
        frame_ = (frame_ + 1) % count;
        Invalidate();
        ScheduleNext();
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifAnimUI::PaintBkImage(IRenderer& r) {
    // Painted means shown again: an animation paused while a parent was hidden resumes.
    if (wantPlay_ && !playing_) PlayGif();
    auto img = Picture();
    if (!img) return;
    // Keep the picture's aspect, centred in the control.
    const int w = Scaled(img->width), h = Scaled(img->height);
    const int fw = std::min(w, rcItem_.width()), fh = std::min(h, rcItem_.height());
    const int left = rcItem_.left + (rcItem_.width() - fw) / 2;
    const int top = rcItem_.top + (rcItem_.height() - fh) / 2;
    r.DrawImage(*img, {0, 0, img->width, img->height}, {left, top, left + fw, top + fh}, frame_, 255);
}

} // namespace ui
