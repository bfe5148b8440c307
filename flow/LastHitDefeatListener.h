#pragma once
// Fires a designer-bound event whenever the bus carries OnLastHitDefeat, while enabled.
#include <any>
#include <optional>

#include "engine/core/Core.h"
#include "engine/ui/UIEvent.h"

class LastHitDefeatListener : public MonoBehaviour {
public:
    std::optional<UIEvent<>> action;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLastHitDefeat(const std::any& payload);
};
