/*
 * Builds the buff manager with its timer entries and the buttons that show a buff. Both functions
 * create their object switched off, add and fill its components, and switch it on last, so that
 * nothing wakes half wired.
 */
#include "scenes/prefabs/BuffPrefabs.h"

#include <string>

#include "engine/core/Core.h"
#include "engine/ui/UI.h"
#include "gameplay/hud/UIButtonBuff.h"
#include "gameplay/world/BuffManager.h"

namespace prefabs {
namespace {
// The kinds that get a timer entry. CreateBuffButton takes any kind without looking here, so a
// button for a new timed buff needs its kind added to this list as well.
const EventID kTimedBuffs[] = {EventID::OnBuffSpeedUp, EventID::OnBuffPowerUp, EventID::OnBuffProtected,
                               EventID::OnBuffHiden, EventID::OnBuffAddBullet};
}  // namespace

GameObject* CreateBuffManager(Transform* parent) {
    auto* go = GameObject::Create("BuffManager", parent);
    go->SetActive(false);  // its entries are set before it registers them
    auto* manager = go->AddComponent<BuffManager>();
    for (EventID kind : kTimedBuffs) {
        BuffData entry;
        entry.eventOn = kind;
        entry.totalTime = kBuffSeconds;
        manager->buffes.push_back(entry);
    }
    go->SetActive(true);
    return go;
}

GameObject* CreateBuffButton(Transform* parent, EventID kind, const char* icon) {
    GameObject* root = GameObject::CreateUI(std::string("BtnBuff_") + EnumName(kind), parent);
    root->SetActive(false);
    auto* face = root->AddComponent<Image>();
    face->sprite = icon;
    auto* button = root->AddComponent<Button>();
    GameObject* bar = GameObject::CreateUI("Process", root->transform());
    auto* fill = bar->AddComponent<Image>();
    fill->color = Color(0, 0, 0, 0.6f);
    fill->SetFillAmount(0);
    // The bar and the mark are switched off themselves, so they stay hidden when the root is
    // switched on below.
    bar->SetActive(false);
    GameObject* mark = GameObject::CreateUI("Sugguest", root->transform());
    mark->AddComponent<Image>()->sprite = "UI/Sugguest";
    mark->SetActive(false);
    // The view is handed its widgets directly, so a widget added above must also be assigned here.
    auto* view = root->AddComponent<UIButtonBuff>();
    view->activeByEventId = kind;
    view->btn = button;
    view->processObject = bar;
    view->processImage = fill;
    view->iconImage = face;
    view->sugguestObj = mark;
    root->SetActive(true);
    return root;
}
}  // namespace prefabs
