// Progress bar and slider.
#pragma once

#include "ui/core/label.h"

namespace ui {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    ~CProgressUI() override;
    std::string_view GetClass() const override { return "Progress"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void SetVisible(bool visible) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent) override;

    int GetMinValue() const { return min_; }
    int GetMaxValue() const { return max_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int GetValue() const { return value_; }
    // Sets the value (clamped to the range) without raising any notification.
    void SetValue(int v);
    std::string InspectValue() const override { return std::to_string(value_); }
    bool IsIndeterminate() const { return indeterminate_; }

protected:
    void PaintStatusImage(IRenderer& r) override;
    Rect TrackRect() const;
    // Room kept free at both ends of the track (a slider's thumb must fit inside).
    virtual int TrackInset() const { return 0; }
    int ValueToX(int v) const;
    void UpdateAnimation();

    int min_ = 0;
    int max_ = 100;
    int value_ = 0;
    Color trackColor_ = 0xFF323744;
    Color fillColor_ = 0; // 0 = the window's accent colour
    int trackHeight_ = 4;
    bool indeterminate_ = false;
    int phase_ = 0;
    bool animating_ = false;
};

class CSliderUI : public CProgressUI {
public:
    CSliderUI();
    std::string_view GetClass() const override { return "Slider"; }
    bool SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    int GetChangeStep() const { return step_; }
    void SetChangeStep(int step) { step_ = std::max(1, step); }
    bool IsDragging() const { return dragging_; }
    Rect GetThumbRect() const;

protected:
    void PaintStatusImage(IRenderer& r) override;
    int TrackInset() const override { return Scaled(thumbSize_) / 2 + 1; }
    int XToValue(int x) const;
    // Moves to v and raises `type` when the value changed (or always, when force).
    void MoveTo(int v, const char* type, bool force);
    void DoKeyEvent(TEventUI& event);

    int step_ = 1;
    int thumbSize_ = 14;
    bool dragging_ = false;
    // Moved with the keys and not yet reported final: a held key repeats, and what the
    // value drives (a device write) should happen once, when the key goes up or the keys
    // pause, not on every repeat.
    bool keyMoveUnreported_ = false;
    void ReportKeyMove();
    Color thumbColor_ = 0xFFF4F6FA;
    std::string thumbImage_;
};

} // namespace ui
