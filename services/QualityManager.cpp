/*
 * Keeps one graphics level for the whole game and pushes each change to the render settings, the
 * label, the saved preference and the listeners. Start restores the saved level or derives one
 * from the memory sizes, then attaches the buttons. Every path ends in SetQuality, which is the
 * only place that applies a level. QualityListener objects subscribe to the change event and
 * switch their game objects on or off to match.
 */
#include "services/QualityManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/device/QualitySettings.h"
#include "engine/device/SystemInfo.h"
#include "engine/storage/Prefs.h"

namespace {
const bool kResetHooked = [] {
    Engine::AddResetHandler("QualityManager", [] { QualityManager::ResetStatics(); });
    return true;
}();

// Shortest text that reads back the same float: 0.7, 1.
std::string Number(float v) { return fmt::format("{}", v); }
}  // namespace

void QualityManager::ResetStatics() {
    // Back to Unknown, so the next SetQuality with a real level counts as a change and is applied
    // in full.
    instance.reset();
    quality_ = Quality::Unknown;
    OnQualityChanged.Clear();
}

float QualityManager::ResolutionFactor(Quality q) {
    switch (q) {
        case Quality::Low: return 0.7f;
        case Quality::High: return 0.9f;
        case Quality::Ultra: return 1.0f;
        // Covers Normal, and also Unknown.
        default: return 0.8f;
    }
}

int QualityManager::AntiAliasing(Quality q) { return q == Quality::Ultra ? 1 : 0; }

const char* QualityManager::Label(Quality q) {
    switch (q) {
        case Quality::Low: return "LOW";
        case Quality::Normal: return "NORMAL";
        case Quality::High: return "HIGH";
        case Quality::Ultra: return "ULTRA";
        default: return "UNKNOWN";
    }
}

// Unknown is -1 and would read back in Start as nothing saved, so the value is kept within 0..3.
int QualityManager::QualityInt() { return std::clamp(static_cast<int>(quality_), 0, 3); }

std::string QualityManager::TAG() { return instance ? "[QualityManager] " : ""; }

void QualityManager::SetQuality(Quality q) {
    if (q == quality_) return;
    // Stored before the event is raised: a listener that asks GetQuality sees the new level, and
    // one that sets the same level again returns at once.
    quality_ = q;
    const float factor = ResolutionFactor(q);
    const int aa = AntiAliasing(q);
    QualitySettings::setResolutionScalingFixedDPIFactor(factor);
    // The table's 1 means "on"; the platform counts samples, and 2 is its smallest on value.
    QualitySettings::setAntiAliasing(aa > 0 ? 2 : 0);
    if (QualityManager* m = instance.get())
        if (Text* label = m->status.get()) label->SetText(Label(q));
    Log::Info("ResolutionScalingFixedDPIFactor: " + Number(factor) + " antiAliasing " + std::to_string(aa));
    Prefs::SetInt(kPrefKey, QualityInt());
    Prefs::Save();
    OnQualityChanged.Invoke(q);
}

// High is tested first, then Low, and the rest is Normal. High needs both sizes, so 8192 with 128
// of graphics memory ends as Low. The bounds differ by platform: 2048 with 300 is Low on Android,
// where the test is <=, but Normal elsewhere, where it is <.
Quality QualityManager::AutoLevel(bool android, int s, int g) {
    if (android) {
        if ((s > 4096 && g >= 1024) || (s > 3072 && g >= 512)) return Quality::High;
        if (s <= 2048 || g < 256) return Quality::Low;
        return Quality::Normal;
    }
    if ((s >= 8192 && g >= 1024) || (s >= 4096 && g >= 512)) return Quality::High;
    if (s < 2048 || g < 256) return Quality::Low;
    return Quality::Normal;
}

void QualityManager::AutoCheckQuality() {
    SetQuality(AutoLevel(SystemInfo::platform() == RuntimePlatform::Android, SystemInfo::systemMemorySize(),
                         SystemInfo::graphicsMemorySize()));
}

void QualityManager::Awake() {
    (void)kResetHooked;
    instance = this;
}

void QualityManager::Start() {
    Log::Info("ResolutionScalingFixedDPIFactor Default: " + Number(QualitySettings::resolutionScalingFixedDPIFactor()) +
              " antiAliasing " + std::to_string(QualitySettings::antiAliasing()));
    // The fallback of -1 marks a first start, since SetQuality saves only 0..3. A larger stored
    // number is cut to Ultra.
    const int saved = Prefs::GetInt(kPrefKey, -1);
    if (saved >= 0)
        SetQuality(static_cast<Quality>(std::min(saved, 3)));
    else
        AutoCheckQuality();
    if (Button* b = next.get()) b->onClick.AddListener(this, &QualityManager::Next);
    if (Button* b = prev.get()) b->onClick.AddListener(this, &QualityManager::Prev);
    if (Button* b = reset.get()) b->onClick.AddListener(this, &QualityManager::Reset);
}

void QualityManager::Next() {
    // High and Ultra both end at Ultra, the last step, so the button goes dead there. Below that
    // the level rises by one, for example Normal (1) to High (2), and Unknown (-1) becomes Low
    // (0).
    if (quality_ >= Quality::High) {
        SetQuality(Quality::Ultra);
        if (Button* b = next.get()) b->interactable = false;
    } else {
        SetQuality(static_cast<Quality>(static_cast<int>(quality_) + 1));
        if (Button* b = next.get()) b->interactable = true;
    }
    if (Button* b = prev.get()) b->interactable = true;
}

void QualityManager::Prev() {
    // Mirrors Next: Normal and Low both end at Low, where this button goes dead, while Ultra (3)
    // steps down to High (2).
    if (quality_ < Quality::High) {
        SetQuality(Quality::Low);
        if (Button* b = prev.get()) b->interactable = false;
    } else {
        SetQuality(static_cast<Quality>(static_cast<int>(quality_) - 1));
        if (Button* b = prev.get()) b->interactable = true;
    }
    // A step down always leaves room above, so a next button disabled at Ultra is revived here.
    if (Button* b = next.get()) b->interactable = true;
}

void QualityManager::Reset() { AutoCheckQuality(); }

// ---- listener

void QualityListener::Awake() { QualityManager::OnQualityChanged.Add(this, &QualityListener::Apply); }

// The event reports only changes, so the current level has to be fetched on enabling.
void QualityListener::OnEnable() { Apply(QualityManager::GetQuality()); }

// OnQualityChanged is static and outlives this object, so the subscription made in Awake must be
// taken back.
void QualityListener::OnDestroy() { QualityManager::OnQualityChanged.Remove(this, &QualityListener::Apply); }

void QualityListener::Apply(Quality q) {
    // The comparison is strict: with the default Normal, the objects show at High and Ultra but
    // not at Normal itself.
    const bool show = static_cast<int>(onlyActiveThan) < static_cast<int>(q);
    for (auto& h : objects) {
        Engine::Guard("QualityListener", [&] {
            if (GameObject* go = h.get()) go->SetActive(show);
        });
    }
}
