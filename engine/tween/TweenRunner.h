#pragma once
// The list of running tweens and its frame hook. Internal to engine/tween.
#include <vector>

#include "engine/tween/Tween.h"

namespace engine::detail {

struct TweenRunner {
    static TweenRunner& Get();
    // Every tween made by a factory joins here; it is first updated in the next Tweens phase.
    static void Add(const TweenPtr& t);

    void Update();
    void Compact();
    // Ends every tween silently (engine reset).
    void Clear();
    static bool Matches(const Tween& t, const TweenId& key);
    // Running top-level tweens matching the key (all of them for null).
    std::vector<TweenPtr> Find(const TweenId* key) const;
    int Count(const TweenId* key) const;

    std::vector<TweenPtr> active;
    std::vector<TweenPtr> added;  // made while the list was being updated
    bool updating = false;
};

}  // namespace engine::detail
