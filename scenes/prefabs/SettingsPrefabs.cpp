#include "scenes/prefabs/SettingsPrefabs.h"

#include "engine/ui/UI.h"
#include "scenes/prefabs/Style.h"
#include "scenes/prefabs/UIParts.h"
#include "services/LocalizedManager.h"
#include "services/MusicManager.h"
#include "services/SoundManager.h"
#include "services/UISlider.h"
#include "services/UIToggle.h"
#include "services/UIVibrate.h"

namespace prefabs {
using namespace prefabs::ui;

AudioSettings CreateAudioSettings(Transform* parent, MusicManager* musicManager, SoundManager* soundManager) {
    AudioSettings out;
    // Rows of the pause popup's card, top to bottom, above the toast's place at the foot of the screen.
    constexpr float kMusicY = 20, kSoundY = -140, kVibrateY = -300, kLanguageY = -460;

    // The managers keep the volumes under their own names; the widgets save nothing themselves.
    // Finger-high hit areas around thin tracks, inside the pause popup's card.
    Rect(Localize(Label("MusicCaption", parent, {-300, kMusicY}, "MUSIC", style::kBodySize, true), "Music")->gameObject())
        ->sizeDelta = {220, 100};
    GameObject* music = Widget("MusicVolume", parent, {90, kMusicY}, {440, style::kTouchTarget});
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

    Rect(Localize(Label("SoundCaption", parent, {-300, kSoundY}, "SOUND", style::kBodySize, true), "Sound")->gameObject())
        ->sizeDelta = {220, 100};
    GameObject* sound = Widget("SoundSwitch", parent, {-60, kSoundY}, {style::kTouchTarget, style::kTouchTarget});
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

    // Saved under its own name ("Vibrate"); on until the player turns it off.
    Rect(Localize(Label("VibrateCaption", parent, {-300, kVibrateY}, "VIBRATION", style::kBodySize, true), "Vibration")
             ->gameObject())
        ->sizeDelta = {220, 100};
    GameObject* vibrate = Widget("Vibrate", parent, {-60, kVibrateY}, {style::kTouchTarget, style::kTouchTarget});
    vibrate->SetActive(false);
    vibrate->AddComponent<Image>()->color = Color(0, 0, 0, 0);
    Picture("Box", vibrate->transform(), {0, 0}, {96, 96}, style::kBarBack, style::kButtonShape);
    auto* buzz = Picture("Check", vibrate->transform(), {0, 0}, {72, 72}, style::kAccent, "ic_tick");
    auto* vibrateToggle = vibrate->AddComponent<Toggle>();
    vibrateToggle->graphic = buzz;
    vibrateToggle->SetIsOn(true);
    out.vibrate = vibrate->AddComponent<UIVibrate>();
    out.vibrate->toggle = vibrateToggle;
    Text* state = Label("Status", vibrate->transform(), {200, 0}, "On", style::kBodySize, true);
    Rect(state->gameObject())->sizeDelta = {240, 100};
    out.vibrate->status = state->gameObject()->AddComponent<UILocalizedText>();
    // The switch names its state once it starts; until then the state it is built in.
    out.vibrate->status->InitKey(out.vibrate->keyOn);
    vibrate->SetActive(true);

    Rect(Localize(Label("LanguageCaption", parent, {-300, kLanguageY}, "LANGUAGE", style::kBodySize, true), "Language")
             ->gameObject())
        ->sizeDelta = {220, 100};
    out.language = MakeButton("Language", parent, {180, kLanguageY}, "", {360, 110});
    out.languageName = out.language->GetComponentInChildren<Text>(true);
    out.language->onClick.AddListener([] { LocalizedManager::NextLanguage(1); });
    // The button names the language in use, in that language, after every load.
    Handle<Text> name(out.languageName);
    auto showName = [name](bool) {
        const LocalizationCode* current = LocalizedManager::Current();
        if (Text* t = name.get(); t && current) t->SetText(current->name);
    };
    LocalizedManager::onSetLocalized.Add(Delegate<bool>::Owned(out.language->gameObject(), showName));
    showName(true);

    // Read by the managers at their first frame.
    if (musicManager) musicManager->volumeSlider = slider;
    if (soundManager) soundManager->soundToogle = toggle;
    return out;
}
}  // namespace prefabs
