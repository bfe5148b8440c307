#include "scenes/prefabs/SettingsPrefabs.h"

#include "engine/ui/UI.h"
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

    // The managers keep the volumes under their own names; the widgets save nothing themselves.
    Localize(Label("MusicCaption", parent, {-250, -420}, "MUSIC", 40, true), "Music");
    GameObject* music = Widget("MusicVolume", parent, {120, -420}, {500, 60});
    music->SetActive(false);
    music->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    GameObject* fill = Widget("Fill", music->transform(), {0, 0}, {0, 0});
    Stretch(fill);
    fill->AddComponent<Image>()->color = Color(0.3f, 0.8f, 1, 1);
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
    out.music->valueText = Label("Value", music->transform(), {320, 0}, "100", 36, true);
    music->SetActive(true);

    Localize(Label("SoundCaption", parent, {-250, -560}, "SOUND", 40, true), "Sound");
    GameObject* sound = Widget("SoundSwitch", parent, {120, -560}, {120, 90});
    sound->SetActive(false);
    sound->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    auto* check = Picture("Check", sound->transform(), {0, 0}, {80, 60}, Color(0.3f, 0.8f, 1, 1));
    auto* toggle = sound->AddComponent<Toggle>();
    toggle->graphic = check;
    out.sound = sound->AddComponent<UIToggle>();
    out.sound->autoSaveLoad = false;
    out.sound->toggle = toggle;
    sound->SetActive(true);

    // Saved under its own name ("Vibrate"); on until the player turns it off.
    Localize(Label("VibrateCaption", parent, {-250, -690}, "VIBRATION", 40, true), "Vibration");
    GameObject* vibrate = Widget("Vibrate", parent, {120, -690}, {120, 90});
    vibrate->SetActive(false);
    vibrate->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
    auto* buzz = Picture("Check", vibrate->transform(), {0, 0}, {80, 60}, Color(0.3f, 0.8f, 1, 1));
    auto* vibrateToggle = vibrate->AddComponent<Toggle>();
    vibrateToggle->graphic = buzz;
    vibrateToggle->SetIsOn(true);
    out.vibrate = vibrate->AddComponent<UIVibrate>();
    out.vibrate->toggle = vibrateToggle;
    Text* state = Label("Status", vibrate->transform(), {160, 0}, "On", 36, true);
    out.vibrate->status = state->gameObject()->AddComponent<UILocalizedText>();
    // The switch names its state once it starts; until then the state it is built in.
    out.vibrate->status->InitKey(out.vibrate->keyOn);
    vibrate->SetActive(true);

    Localize(Label("LanguageCaption", parent, {-250, -820}, "LANGUAGE", 40, true), "Language");
    out.language = MakeButton("Language", parent, {180, -820}, "", {360, 110});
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
