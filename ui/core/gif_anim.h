// Animated picture: plays the frames of a GIF while shown. Only a playing animation keeps
// a timer; a stopped or hidden one costs nothing.
#pragma once

#include <memory>

#include "ui/core/control.h"

namespace ui {

class CGifAnimUI : public CControlUI {
public:
    ~CGifAnimUI() override;
    std::string_view GetClass() const override { return "GifAnim"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void SetVisible(bool visible) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;

    void PlayGif();
    void StopGif();
    bool IsPlaying() const { return playing_; }
    int GetCurrentFrame() const { return frame_; }
    int GetFrameCount();
    void SetGifFile(std::string_view file);

protected:
    void PaintBkImage(IRenderer& r) override;
    void ScheduleNext();
    std::shared_ptr<Image> Picture();

    std::string file_;
    bool autoPlay_ = true;
    bool loop_ = true;
    bool playing_ = false;
    bool wantPlay_ = false;
    int frame_ = 0;
};

} // namespace ui
