#include "scenes/prefabs/SettingsPrefabs.h"

#include "engine/ui/UI.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/MusicManager.h"
#include "services/SoundManager.h"
#include "services/UISlider.h"
#include "services/UIToggle.h"

namespace prefabs {
using namespace prefabs::ui;

AudioSettings CreateAudioSettings(Transform* parent, MusicManager* musicManager, SoundManager* soundManager) {
    AudioSettings out;

    // The managers keep the volumes under their own names; the widgets save nothing themselves.
    // Finger-high hit areas around thin tracks, inside the pause popup's card.
    Rect(Label("MusicCaption", parent, {-300, -330}, "MUSIC", style::kBodySize, true)->gameObject())->sizeDelta = {220, 100};
    GameObject* music = Widget("MusicVolume", parent, {90, -330}, {440, style::kTouchTarget});
    music->SetActive(false);
    music->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    GameObject* track = Widget("Track", music->transform(), {0, 0}, {440, 48});
    auto* back = track->AddComponent<Image>();
    back->color = style::kBarBack;
    back->sprite = style::kBadgeShape;
    back->raycastTarget = false;
    GameObject* fill = Widget("Fill", track->transform(), {0, 0}, {0, 0});
    Stretch(fill);
    auto* fillImage = fill->AddComponent<Image>();
    fillImage->color = style::kAccent;
    fillImage->sprite = style::kBadgeShape;
    fillImage->raycastTarget = false;
    auto* slider = music->AddComponent<Slider>();
    slider->SetMinValue(0);
    slider->SetMaxValue(1);
    slider->SetValueWithoutNotify(1);
    slider->fillRect = Rect(fill);
    out.music = music->AddComponent<UISlider>();
    out.music->autoSaveLoad = false;
    out.music->slider = slider;
    out.music->scaleValue = 100;
    out.music->valueFormat = "#0";
    out.music->valueText = Label("Value", music->transform(), {290, 0}, "100", style::kSmallSize, true);
    Rect(out.music->valueText->gameObject())->sizeDelta = {120, 80};
    music->SetActive(true);

    Rect(Label("SoundCaption", parent, {-300, -500}, "SOUND", style::kBodySize, true)->gameObject())->sizeDelta = {220, 100};
    GameObject* sound = Widget("SoundSwitch", parent, {-60, -500}, {style::kTouchTarget, style::kTouchTarget});
    sound->SetActive(false);
    sound->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    Picture("Box", sound->transform(), {0, 0}, {96, 96}, style::kBarBack, style::kButtonShape);
    auto* check = Picture("Check", sound->transform(), {0, 0}, {72, 72}, style::kAccent, "ic_tick");
    auto* toggle = sound->AddComponent<Toggle>();
    toggle->graphic = check;
    out.sound = sound->AddComponent<UIToggle>();
    out.sound->autoSaveLoad = false;
    out.sound->toggle = toggle;
    sound->SetActive(true);

    // Read by the managers at their first frame.
    if (musicManager) musicManager->volumeSlider = slider;
    if (soundManager) soundManager->soundToogle = toggle;
    return out;
}
}  // namespace prefabs
