/*
 * Paints one pip by comparing its index with the current one, and holds the tween it started in
 * playing_ until the pip stops being current or is destroyed.
 */
#include "ui/StageProcessItem.h"

void StageProcessItem::FillData(int stage, const std::string& sprThumb, int currentLevel) {
    const bool hasThumb = !sprThumb.empty();
    if (Image* t = thumb.get()) {
        t->sprite = sprThumb;
        t->gameObject()->SetActive(hasThumb);
    }
    if (auto* rect = dynamic_cast<RectTransform*>(transform()))
        rect->sizeDelta = hasThumb ? kSizeWithThumb : kSizeWithoutThumb;
    if (Image* bar = process.get())
        bar->color = stage == currentLevel ? currentColor : stage < currentLevel ? passColor : nextColor;
    if (!anim) return;
    if (stage == currentLevel) {
        // A refill while the tween runs leaves it alone, so repeated fills do not start a second
        // one.
        if (!IsPlaying()) playing_ = anim();
    } else if (TweenPtr running = std::move(playing_)) {
        running->Complete();
    }
}

void StageProcessItem::OnDestroy() {
    if (playing_) playing_->Kill();
    playing_.reset();
}
