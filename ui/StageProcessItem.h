#pragma once
// One pip of the stage row: its picture (money or boss level), and a bar coloured passed, current or still
// to come. The current pip plays the pip's animation.
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/UI.h"

class StageProcessItem : public MonoBehaviour {
public:
    // The pip's size with a picture and without one.
    static constexpr Vector2 kSizeWithThumb{16, 24};
    static constexpr Vector2 kSizeWithoutThumb{16, 32};

    Handle<Image> thumb;
    Handle<Image> process;
    Color nextColor = Color(1, 1, 1, 1);
    Color currentColor = Color(1, 0.9215686f, 0.0156863f, 1);
    Color passColor = Color(0, 1, 0, 1);
    // The scene's tween of the pip, made when it is to play; may be empty.
    std::function<TweenPtr()> anim;

    // sprThumb empty: no picture.
    void FillData(int stage, const std::string& sprThumb, int currentLevel);
    bool IsPlaying() const { return playing_ && playing_->IsActive(); }

protected:
    void OnDestroy() override;

private:
    TweenPtr playing_;
};
