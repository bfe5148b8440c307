#pragma once
// A mystery box on a box level: it holds one item and, opened during play, releases it through the bus a
// moment later (a weapon or buff pickup dropped at its place, or a monster), then goes back to the pool.
#include <any>

#include "engine/animation/Animator.h"
#include "engine/core/Core.h"
#include "engine/math/Math.h"
#include "game/data/ItemInBox.h"

// A box's content, and the payload of the three box events.
struct OpenBoxDatum {
    Vector3 pos;
    eItemInBox item = eItemInBox::None;
};

// The two animation flags of what opens (boxes, chests): "IsProcessing" while closed, "Done" once opened.
inline void ShowOpened(Animator* anim, int processingParam, int doneParam, bool opened) {
    if (!anim) return;
    anim->SetBool(processingParam, !opened);
    anim->SetBool(doneParam, opened);
}

class OpenAbleBoxController : public MonoBehaviour {
public:
    // The tag the aim looks for.
    static constexpr const char* kTag = "OpenAbleBox";
    // Seconds of game time between the opening and the release.
    static constexpr float kReleaseDelay = 0.2f;

    Handle<Animator> anim;
    bool isPickup = false;
    int processingParam = 0;
    int doneParam = 0;
    OpenBoxDatum m_datum;
    OpenBoxDatum currDatum;

    OpenAbleBoxController();

    // The content (an OpenBoxDatum); none or anything else leaves the box empty.
    void Init(const std::any& data);
    // Only in play and only once.
    void DoOpen();

    const OpenBoxDatum& M_datum() const { return m_datum; }
    bool M_isPickup() const { return isPickup; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Release();
};
