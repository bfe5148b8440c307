/*
 * Turns pointer events and programmatic sets into widget state, and state changes into events.
 * Each value widget funnels its setters through a private Set, which vets the input, stops if
 * nothing changed, stores the value, updates the linked visual and only then notifies, so a
 * listener finds the new state in place. Pointer input that changes a value needs IsInteractable;
 * the setters don't, so code can change a widget the user can't. A toggle turning on also makes
 * its group switch the others off.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

// ---------------------------------------------------------------- Selectable

bool Selectable::IsInteractable() const {
    return interactable && IsActive() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) pressed_ = true;
}

// No interactability check here: a press must end even if the widget was locked while held down.
void Selectable::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Selectable::EngineDisable() {
    // A disabled widget may not see the pointer go up, so the press is dropped here.
    pressed_ = false;
    UIBehaviour::EngineDisable();
}

// ---------------------------------------------------------------- Button

void Button::OnPointerClick(const PointerEventData&) { Press(); }

bool Button::Press() {
    if (!IsInteractable()) return false;
    // Counted before the callback, so no member is written after onClick; UI::Click(Button*)
    // compares this count to tell whether the press ran.
    ++presses_;
    onClick.Invoke();
    return true;
}

// ---------------------------------------------------------------- Toggle

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group_.get();
    // Group rules bind only while both the group and this toggle are active; otherwise the toggle
    // changes freely.
    bool grouped = g && g->isActiveAndEnabled() && IsActive();
    // In a group that may not be all off, the last toggle on stays on.
    if (grouped && !on && !g->allowSwitchOff) {
        bool othersOn = false;
        for (auto& h : g->toggles_)
            if (Toggle* t = h.get(); t && t != this && t->isOn_) othersOn = true;
        if (!othersOn && isOn_) return;
    }
    if (on == isOn_) return;
    isOn_ = on;
    if (Graphic* gr = graphic.get()) gr->SetEnabled(on);
    // The callbacks run by NotifyToggleOn may destroy this toggle, so the handle is tested before
    // its own event. isOn_ is already true by then, so those callbacks never find the group empty.
    // If A was on and B is turned on, A reports false first, then B reports true.
    Handle<Toggle> self(this);
    if (grouped && on) g->NotifyToggleOn(this, notify);
    if (notify && self) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.get() == group) return;
    if (ToggleGroup* old = group_.get()) old->Unregister(this);
    group_ = group;
    if (group) {
        group->Register(this);
        // Joining while on makes this toggle the winner: the others in the group go off, with
        // their events.
        if (isOn_ && IsActive()) group->NotifyToggleOn(this, true);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::EngineDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(this);
    UIBehaviour::EngineDestroy();
}

bool ToggleGroup::AnyTogglesOn() const {
    for (auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->isOn()) return true;
    return false;
}

// Active here means on: a toggle that is on but whose object is inactive is listed too.
std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& h : toggles_)
        if (Toggle* t = h.get(); t && t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool allow = allowSwitchOff;
    // Lifted for the loop, since Set would otherwise refuse to turn off the last toggle; the
    // caller's setting is put back afterwards. The loop walks a copy because callbacks may join or
    // leave the group.
    allowSwitchOff = true;
    auto list = toggles_;
    for (auto& h : list)
        if (Toggle* t = h.get()) t->Set(false, sendCallback);
    allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle* t) {
    for (auto& h : toggles_)
        if (h.get() == t) return;
    toggles_.emplace_back(t);
}

void ToggleGroup::Unregister(Toggle* t) {
    // Also sweeps out handles whose toggle is already gone.
    std::erase_if(toggles_, [t](const Handle<Toggle>& h) { return !h || h.get() == t; });
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool sendCallback) {
    auto list = toggles_;
    for (auto& h : list) {
        Toggle* t = h.get();
        if (!t || t == on || !t->isOn_) continue;
        // Written directly instead of through Set, so the rule that keeps one toggle on isn't
        // consulted; the graphic must then be updated here as well.
        t->isOn_ = false;
        if (Graphic* gr = t->graphic.get()) gr->SetEnabled(false);
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

// ---------------------------------------------------------------- Slider

void Slider::Set(float v, bool notify) {
    // A NaN would slip through the clamp and never equal the stored value, so it is stopped before
    // it can reach the anchors.
    if (!std::isfinite(v)) {
        Log::Warning("Slider value " + std::to_string(v) + " is not a number; ignored");
        return;
    }
    // Min and max may be given in reverse order, so the limits are sorted first. In 0..10 with
    // whole numbers, 12.7 becomes 10 and 3.6 becomes 4.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Mathf::Clamp(v, lo, hi);
    if (whole_) v = Mathf::Round(v);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    // An empty range has no position to report and would divide by zero.
    if (Mathf::Approximately(min_, max_)) return 0;
    return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(min_, max_, t)); }

void Slider::SetMinValue(float v) {
    min_ = v;
    Set(value_, true);
    // Needed even when the value stays: 5 in 0..10 sits at 0.5, but after the minimum becomes 4 it
    // sits at about 0.17. Set returns early in that case and leaves the visuals alone.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    whole_ = whole;
    Set(value_, true);
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 mn = Vector2::zero(), mx = Vector2::one();
        // The fill grows from the end where the direction starts. At t = 0.3, LeftToRight spans
        // 0..0.3 and RightToLeft 0.7..1; the other axis stays stretched over 0..1.
        if (reverse)
            mn[axis] = 1 - t;
        else
            mx[axis] = t;
        fill->anchorMin = mn;
        fill->anchorMax = mx;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 mn = Vector2::zero(), mx = Vector2::one();
        mn[axis] = mx[axis] = reverse ? 1 - t : t;
        handle->anchorMin = mn;
        handle->anchorMax = mx;
    }
}

void Slider::SetFromScreen(Vector2 screen) {
    RectTransform* r = rectTransform();
    if (!r) return;
    Vector3 l = r->InverseTransformPoint(Vector3(screen.x, screen.y, 0));
    Rect rc = r->rect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float len = horizontal ? rc.width : rc.height;
    if (len <= 0) return;
    // Subtracting the rect's origin makes this independent of the pivot: with x = -100 and width
    // 200, a local 50 gives 0.75, or 0.25 once reversed.
    float t = horizontal ? (l.x - rc.x) / len : (l.y - rc.y) / len;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(Mathf::Clamp01(t));
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromScreen(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromScreen(e.position);
}

// ---------------------------------------------------------------- InputField

void InputField::Set(std::string text, bool notify) {
    if (characterLimit > 0 && engine::detail::CodePoints(text) > characterLimit) {
        // Cut at a code-point boundary.
        int n = 0;
        size_t i = 0;
        for (; i < text.size(); ++i) {
            // UTF-8 continuation bytes look like 10xxxxxx, so only other bytes start a code point.
            // With a limit of 2, "aéb" stops at the b, index 3, and keeps both bytes of é.
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                if (n == characterLimit) break;
                ++n;
            }
        }
        text.resize(i);
    }
    if (text == text_) return;
    text_ = std::move(text);
    if (Text* t = textComponent.get()) t->SetText(text_);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string text) { Set(std::move(text), true); }
void InputField::SetTextWithoutNotify(std::string text) { Set(std::move(text), false); }
void InputField::EndEdit() { onEndEdit.Invoke(text_); }

// ---------------------------------------------------------------- Dropdown

void Dropdown::Set(int v, bool notify) {
    int n = static_cast<int>(options.size());
    // Zero options need their own case, as std::clamp requires its upper bound not to be below the
    // lower.
    v = n == 0 ? 0 : std::clamp(v, 0, n - 1);
    if (v == value_) {
        // The options may have been edited while the index stayed the same, so the caption is
        // refreshed without an event.
        RefreshShownValue();
        return;
    }
    value_ = v;
    RefreshShownValue();
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::SetValue(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

void Dropdown::RefreshShownValue() {
    Text* t = captionText.get();
    if (!t) return;
    // Shrinking the options can leave value_ past the end; the caption is then blank.
    t->SetText(value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<size_t>(value_)] : "");
}
