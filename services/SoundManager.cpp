/*
 * Plays sound effects by name at one shared volume and saves that volume when it changes. Play
 * finds the clip in a static cache, or loads it from the sound folder on first use, and hands it
 * to PlayTemp, which picks an idle pooled source or makes a temporary one. Start can preload the
 * folder and fill the pool, then restores the volume and connects a slider or a toggle. SoundFX
 * plays its own clip at the same volume, and UIVibrate is a separate switch that gates vibration.
 */
#include "services/SoundManager.h"

#include "engine/device/Handheld.h"
#include "engine/storage/Prefs.h"
#include "engine/tween/Tweens.h"
#include "services/AudioContent.h"
#include "services/UIVibrate.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("SoundManager", [] {
        SoundManager::ResetStatics();
        UIVibrate::vibrateInstance.reset();
    });
    return true;
}();
}  // namespace

// ---- pool entry

SoundObj::SoundObj(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    auto* src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
    gameObject = go;
    aSource = src;
}

// ---- manager

void SoundManager::ResetStatics() {
    instance.reset();
    allSounds.clear();
    soundObjList.clear();
    OnVolumeChanged.Clear();
    volume_ = 1;
}

// Gives the cache key: "Sounds/sfx_click" becomes "sfx_click", and a name without a slash stays
// whole.
std::string SoundManager::ShortName(const std::string& clipName) {
    const size_t slash = clipName.rfind('/');
    return slash == std::string::npos ? clipName : clipName.substr(slash + 1);
}

void SoundManager::Awake() {
    (void)kResetHooked;
    instance = this;
    parrentTransform = transform();
    AudioContent::EnsureLoaded();
}

void SoundManager::Start() {
    // With the flag off the pool stays empty until InitSoundObjTempList is called; clips then load
    // on demand and play on temporary sources.
    if (loadAllSoundsAtStart) {
        LoadAllSounds(soundPath);
        InitSoundObjTempList();
    }
    SetVolume(Prefs::GetFloat(gameObject()->name, maxVolume));
    if (Slider* s = soundSlider.get()) {
        // The maximum is set before the value, so the value is placed in the right range.
        s->SetMaxValue(maxVolume);
        s->SetValue(volume_);
        s->onValueChanged.AddListener(this, &SoundManager::OnSliderChanged);
    } else if (Toggle* t = soundToogle.get()) {
        // Done before the listener is attached: OnToggleChanged knows only 0 and maxVolume, so a
        // restored 0.5 could otherwise be replaced by the maximum.
        t->SetIsOn(volume_ != 0);
        t->onValueChanged.AddListener(this, &SoundManager::OnToggleChanged);
    } else {
        Log::Warning("[SoundManager] volumeSlider or soundToggle NOT FOUND!");
    }
    if (defaultClip)
        if (AudioSource* a = audioSource.get()) {
            a->clip = defaultClip;
            a->setVolume(volume_);
        }
}

void SoundManager::SetVolume(float v) {
    // An unchanged value causes no write to Prefs and no preview sound.
    if (v == volume_) return;
    volume_ = v;
    Prefs::SetFloat(kPrefKey, v);
    Prefs::Save();
    SoundManager* m = instance.get();
    if (!m || !m->defaultClip) return;
    if (AudioSource* a = m->audioSource.get()) {
        a->setVolume(v);
        // A dragged slider sends many changes; a preview already playing just takes the new volume
        // instead of restarting.
        if (!a->isPlaying()) a->Play();
    }
}

void SoundManager::InitSoundObjTempList() {
    for (int i = 0; i < soundObjTempList; ++i) soundObjList.emplace_back("SoundObj", parrentTransform.get());
}

void SoundManager::LoadAllSounds(const std::string& path) {
    std::string folder = path;
    if (folder.empty()) folder = instance ? instance->soundPath : std::string("Sounds");
    auto clips = AudioClips::FindAll(folder);
    if (clips.empty()) {
        Log::Error("[LoadAllSounds] " + folder + " is not correct!?");
        return;
    }
    // try_emplace keeps the first clip when two share a short name, and leaves clips already
    // cached in place.
    for (auto& clip : clips) allSounds.try_emplace(ShortName(clip->name), clip);
}

void SoundManager::Play(const std::string& fileName) {
    SoundManager* m = instance.get();
    // At volume 0 the call ends before the lookup, so a muted game loads no clips through here.
    if (fileName.empty() || !m || volume_ <= 0) return;
    auto it = allSounds.find(fileName);
    if (it == allSounds.end()) {
        const std::string path = m->soundPath + "/" + fileName;
        // The loaded clip is stored under the requested name and the iterator moved to it, so the
        // check below passes. A miss is not remembered, and the next request searches again.
        if (AudioClips::IsValidName(path))
            if (AudioClipPtr clip = AudioClips::Find(path)) it = allSounds.emplace(fileName, clip).first;
    }
    if (it == allSounds.end()) {
        Log::Warning("[SoundManager]  There is no sound file with the name [" + fileName +
                     "] in any of the Resources folders.\n Check that the spelling of the fileName (without the "
                     "extension) is correct or if the file exists in under a Resources folder");
        return;
    }
    PlayTemp(it->second);
}

void SoundManager::PlayTemp(const AudioClipPtr& clip, bool setPos, Vector3 pos) {
    if (!clip) return;
    SoundObj* chosen = nullptr;
    // The first pass looks for an idle source that already holds this clip; the second takes any
    // idle one. Entries whose source is gone are skipped in both.
    for (auto& o : soundObjList) {
        AudioSource* s = o.aSource.get();
        if (s && s->clip == clip && !s->isPlaying()) {
            chosen = &o;
            break;
        }
    }
    if (!chosen)
        for (auto& o : soundObjList)
            if (AudioSource* s = o.aSource.get(); s && !s->isPlaying()) {
                chosen = &o;
                break;
            }
    if (chosen) {
        if (setPos) chosen->gameObject->transform()->SetPosition(pos);
        // No null check is needed, as both passes choose only entries with a live source.
        AudioSource* s = chosen->aSource.get();
        s->clip = clip;
        s->loop = false;
        // The volume is set at each start because SetVolume does not touch the pooled sources.
        s->setVolume(volume_);
        s->Play();
        return;
    }
    // Every pooled source is busy: a throwaway source takes the sound, gone once it has played (on
    // unscaled time, as sounds play on while the game is paused).
    SoundManager* m = instance.get();
    GameObject* go = GameObject::Create("TempAudio - " + ShortName(clip->name), m ? m->transform() : nullptr);
    if (setPos) go->transform()->SetPosition(pos);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip = clip;
    s->setVolume(volume_);
    s->Play();
    // The timer holds a Handle, so an object destroyed earlier is not destroyed twice.
    Tweens::DelayedCall(clip->length(), [h = Handle<GameObject>(go)] {
        if (GameObject* g = h.get()) Object::Destroy(g);
    }, true)->SetTarget(go);
}

void SoundManager::ToggleSound(bool isOn) {
    if (isOn) Play("sfx_click");
}

void SoundManager::TestComboSound() {
    // Starts every cached clip at once, so clips beyond the idle pool sources go to temporary
    // ones.
    for (auto& [name, clip] : allSounds) PlayTemp(clip);
}

// ---- own-clip player

void SoundFX::Awake() {
    // The source must be found first, because the clip falls back to the one set on it.
    if (!audioSource) audioSource = GetComponent<AudioSource>();
    if (!audioClip && audioSource) audioClip = audioSource->clip;
}

void SoundFX::Play() {
    AudioSource* s = audioSource.get();
    // A sound still playing is left to finish, so repeated calls do not overlap or restart it.
    if (!s || s->isPlaying() || SoundManager::Volume() == 0) return;
    s->clip = audioClip;
    s->loop = false;
    s->setVolume(SoundManager::Volume());
    s->Play();
}

// ---- vibration switch

void UIVibrate::Awake() {
    UIToggle::Awake();
    vibrateInstance = this;
}

void UIVibrate::Start() {
    UIToggle::Start();
    OnChangedAction(Delegate<bool>::Owned(this, [](bool on) {
        // Switching vibration on gives one pulse as a sample; switching it off stays still.
        if (on) Handheld::Vibrate();
    }));
}

void UIVibrate::Vibrate() {
    // Without a live switch there is no setting to consult, and nothing vibrates.
    if (UIVibrate* v = vibrateInstance.get(); v && v->isOn()) Handheld::Vibrate();
}
