#pragma once
// The calls the screens and the fight make into the game's flow, which sits above them, and the role
// screen's hand-over to the fight's mission panel. The flow and the fight libraries fill these in when they
// are linked; unset, they do nothing.
#include <functional>

#include "engine/core/Routine.h"

class UIInfo;

struct FlowCalls {
    std::function<void()> playNormal;
    std::function<Routine()> unloadAll;
    std::function<Routine()> loadAll;
    std::function<bool()> isHideObjectInGame;
    // The mission panel is a fight screen; the role screen hands over to it.
    std::function<void(UIInfo& info, bool isReborn)> showInfo;

    static FlowCalls& Get() {
        static FlowCalls calls;
        return calls;
    }

    static void PlayNormal() {
        if (Get().playNormal) Get().playNormal();
    }
    static Routine UnloadAll() { return Get().unloadAll ? Get().unloadAll() : Nothing(); }
    static Routine LoadAll() { return Get().loadAll ? Get().loadAll() : Nothing(); }
    static Routine Nothing() { co_return; }
    static bool IsHideObjectInGame() { return Get().isHideObjectInGame && Get().isHideObjectInGame(); }
    static void ShowInfo(UIInfo& info, bool isReborn) {
        if (Get().showInfo) Get().showInfo(info, isReborn);
    }
};
