#pragma once
// The graphics level: chosen from the machine's memory on the first start, restored afterwards, applied
// to the render scale and anti-aliasing, saved, and announced.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

enum class Quality { Unknown = -1, Low = 0, Normal = 1, High = 2, Ultra = 3 };

class QualityManager : public MonoBehaviour {
public:
    static constexpr const char* kPrefKey = "GraphicManager";

    Handle<Text> status;
    Handle<Button> next;
    Handle<Button> prev;
    Handle<Button> reset;

    // Weak: the last one created.
    static inline Handle<QualityManager> instance;
    static inline Event<Quality> OnQualityChanged;

    static Quality GetQuality() { return quality_; }
    // Nothing when unchanged; otherwise applies, shows, logs, saves and announces the level.
    static void SetQuality(Quality q);
    // The level clamped to 0..3 (Unknown reads as 0).
    static int QualityInt();
    static std::string TAG();

    // The level the memory sizes suggest; never Ultra.
    static Quality AutoLevel(bool android, int systemMB, int graphicsMB);
    static float ResolutionFactor(Quality q);
    static int AntiAliasing(Quality q);
    static const char* Label(Quality q);

    void AutoCheckQuality();
    void Next();
    void Prev();
    void Reset();

    static void ResetStatics();

protected:
    void Awake() override;
    void Start() override;

private:
    static inline Quality quality_ = Quality::Unknown;
};

// Shows its objects only above a level.
class QualityListener : public MonoBehaviour {
public:
    Quality onlyActiveThan = Quality::Normal;
    std::vector<Handle<GameObject>> objects;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Apply(Quality q);
};
