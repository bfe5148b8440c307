/*
 * Restores the purchase named by a button's object, saving only when something was granted.
 */
#include "services/InAppButtonLogger.h"

#include "game/data/DataManager.h"
#include "services/InAppManager.h"

void InAppButtonLogger::RestoreSuccess(Transform* tf) {
    if (!Alive(tf)) return;
    if (InAppManager::RestoreProduct(tf->gameObject()->name)) DataManager::Save(true);
}
