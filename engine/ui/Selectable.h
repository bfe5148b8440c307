#pragma once
// Interactive widgets: buttons, toggles, sliders, input fields, dropdowns.
// Value widgets raise their change event only when the value really changes, both for pointer input and
// for a programmatic set; the ...WithoutNotify setters change the value silently.
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;

    // Active, interactable, and allowed by every canvas group above.
    bool IsInteractable() const;
    // A pointer is down on it (for a front end's pressed look).
    bool isPressed() const { return pressed_; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;

protected:
    void EngineDisable() override;

private:
    bool pressed_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    UIEvent<> onClick;

    void OnPointerClick(const PointerEventData& e) override;
    // Runs onClick as a click would: only when the button is interactable. True when it ran.
    bool Press();
    // How many times a click or Press ran onClick (a direct onClick.Invoke() does not count).
    int pressCount() const { return presses_; }

private:
    int presses_ = 0;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;
    // Shown while on (its enabled flag follows isOn).
    Handle<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData& e) override;

protected:
    void EngineDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    bool isOn_ = true;
    Handle<ToggleGroup> group_;
};

// At most one toggle of the group is on; with allowSwitchOff false, one stays on once any was.
class ToggleGroup : public UIBehaviour {
public:
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Handle<Toggle>>& toggles() const { return toggles_; }

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyToggleOn(Toggle* t, bool sendCallback);
    std::vector<Handle<Toggle>> toggles_;
};

class Slider : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    UIEvent<float> onValueChanged;
    Direction direction = Direction::LeftToRight;
    // Optional visuals kept in step with the value: the fill's anchors stretch to the value, the
    // handle's anchors sit at it.
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;

    float value() const { return value_; }
    // Clamped to min..max and rounded when wholeNumbers.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // These re-clamp the value (raising the change event if it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool whole);

    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    void Set(float v, bool notify);
    void SetFromScreen(Vector2 screen);
    void UpdateVisuals();
    float value_ = 0;
    float min_ = 0;
    float max_ = 1;
    bool whole_ = false;
};

class InputField : public Selectable {
public:
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    // Shows the text when set.
    Handle<Text> textComponent;
    // 0: no limit (in code points).
    int characterLimit = 0;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    void SetTextWithoutNotify(std::string text);
    // Ends editing: raises onEndEdit with the text.
    void EndEdit();

private:
    void Set(std::string text, bool notify);
    std::string text_;
};

class Dropdown : public Selectable {
public:
    UIEvent<int> onValueChanged;
    std::vector<std::string> options;
    // Shows the chosen option's text when set.
    Handle<Text> captionText;

    int value() const { return value_; }
    // Clamped to the options (0 when there are none).
    void SetValue(int v);
    void SetValueWithoutNotify(int v);
    void RefreshShownValue();

private:
    void Set(int v, bool notify);
    int value_ = 0;
};
