/*
 * Counts a label from one number to another with a tween, then starts a short scale pop on its
 * transform and ends with the caller's callback. A label destroyed during the count gets neither
 * pop nor callback.
 */
#include "framework/TextExtension.h"

#include "engine/storage/Format.h"
#include "engine/tween/Tweens.h"

void TextExtension::DONumber(Text* text, float startValue, float endValue, float duration, const std::string& format,
                             std::function<void()> actionOnDone) {
    if (!Alive(text)) return;
    // The order matters: completing an old count starts its pop, and the second kill then finishes
    // that pop before the new count begins.
    Tweens::Kill(text, true);
    Tweens::Kill(text->transform(), true);
    Handle<Text> label(text);
    // The count carries the label as its id; the pop on its transform follows it.
    Tween::Value(startValue, endValue, duration,
                 [label, format](float v) {
                     if (Text* t = label.get()) t->SetText(Format::Number(v, format));
                 })
        ->SetId(text)
        ->SetTarget(text)
        ->OnComplete([label, actionOnDone] {
            Text* t = label.get();
            if (!t) return;
            // The two steps take 0.125 s and 0.25 s, so the callback comes 0.375 s after the count
            // ends.
            Tweens::Sequence()
                ->Append(Tweens::DOScale(t->transform(), 1.1f, 0.125f)->SetEase(Ease::InCubic))
                ->Append(Tweens::DOScale(t->transform(), 1.0f, 0.25f)->SetEase(Ease::OutCubic))
                ->AppendCallback([actionOnDone] {
                    if (actionOnDone) actionOnDone();
                })
                ->SetTarget(t->transform());
        });
}
