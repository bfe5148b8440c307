#pragma once
// The coin purse: the balance counter at the top of the menus, and the coins that fly to it after a gain.
#include <vector>

#include "engine/core/Core.h"
#include "framework/UIAnim.h"

class CoinManager;

namespace prefabs {
// The purse on the canvas, shown while any of the given screens is up (and hidden in the fight). Its
// counter starts on the loaded balance.
CoinManager* CreateCoinPurse(Transform* canvas, std::vector<UIAnim*> shownWith);
}  // namespace prefabs
