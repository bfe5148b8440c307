/*
 * Assembles the level's pickups, mystery box, gift and chests from stock shapes, colliders and
 * gameplay components. RegisterItems gives Resources one builder per path, and the two manager
 * functions get their templates through Template, which registers a missing one first, so they
 * don't depend on RegisterItems having run. Each manager object is created inactive, given its
 * prefabs and only then switched on. MakeChest works differently: it adds parts to an object that
 * already exists and registers nothing.
 */
#include "scenes/prefabs/ItemPrefabs.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/storage/Resources.h"
#include "gameplay/world/InteractBuffItem.h"
#include "gameplay/world/InteractChest.h"
#include "gameplay/world/InteractGold.h"
#include "gameplay/world/ItemManager.h"
#include "gameplay/world/ItemOnRoad.h"
#include "gameplay/world/InteractWeaponDrop.h"
#include "gameplay/world/ItemDropManager.h"
#include "gameplay/world/OpenAbleBoxController.h"
#include "scenes/prefabs/Look.h"

namespace prefabs {
namespace {
// Pickup triggers sit where no aim or line-of-fire ray looks.
constexpr int kIgnoreRaycast = 2;
// Doubles as the height of the trigger's centre, so the sphere rests on the ground at the root's
// origin and reaches 1.6 up.
constexpr float kPickupRadius = 0.8f;
// Feeds both the kinds given to a weapon drop and the model templates in RegisterItems, so a kind
// the drop may spawn has a model registered under its name.
const WeaponType kPickupKinds[] = {WeaponType::Pistol, WeaponType::Shotgun, WeaponType::Rifle, WeaponType::Sniper,
                                   WeaponType::Gatling};

// Makes one visible piece without a collider. The layer is set on the piece itself because setting
// the root's layer does not reach its children. The crate of the mystery box is made here too, so
// there the aim meets the root's collider and not the look.
GameObject* Look(PrimitiveType shape, const char* name, Transform* parent, Vector3 local, Vector3 scale, Color color) {
    GameObject* g = CreatePrimitive(shape, name, parent, color, false);
    g->layer = kIgnoreRaycast;
    g->transform()->SetLocalPosition(local);
    g->transform()->SetLocalScale(scale);
    return g;
}

// The trigger and the spinning holder every pickup shows its model under.
Transform* PickupBase(GameObject& root, InteractItemDrop& drop, const Color& glow) {
    root.layer = kIgnoreRaycast;
    root.AddComponent<SphereCollider>(kPickupRadius, Vector3(0, kPickupRadius, 0))->SetIsTrigger(true);
    GameObject* holder = GameObject::Create("ModelContainer", root.transform());
    holder->layer = kIgnoreRaycast;
    holder->transform()->SetLocalPosition(Vector3(0, 0.6f, 0));
    // The drop keeps the holder, not a model, so whatever is put under it later sits at the same
    // height.
    drop.modelContaier = holder->transform();
    // The spin goes on the holder and not on the root, so the trigger stays still while the model
    // turns.
    look::ShowPickup(holder, 0.4f, glow);
    return holder->transform();
}

void BuildWeaponDrop(GameObject& root) {
    auto* drop = root.AddComponent<InteractWeaponDrop>();
    // Only the list of kinds is filled in here. The holder stays empty, because the weapon models
    // are templates of their own.
    drop->typeToSpawn.assign(std::begin(kPickupKinds), std::end(kPickupKinds));
    PickupBase(root, *drop, Color(1, 0.8f, 0.3f, 1));
}

void BuildBuffItem(GameObject& root, EventID kind, Color color, const char* icon) {
    auto* item = root.AddComponent<InteractBuffItem>();
    // The event id is what tells one buff from another, so all buff items share one component
    // class.
    item->buffType = kind;
    Transform* holder = PickupBase(root, *item, color);
    look::AddIcon(Look(PrimitiveType::Cube, "Model", holder, {}, {0.4f, 0.4f, 0.4f}, color), icon, color);
}

// The size scales the body child only. The root keeps scale one, and the badge sits on it.
void BuildPickupModel(GameObject& root, Vector3 size, Color color, const std::string& icon) {
    root.layer = kIgnoreRaycast;
    Look(PrimitiveType::Cube, "Body", root.transform(), {}, size, color);
    look::AddIcon(&root, icon, Color(0.85f, 0.55f, 0.1f, 1), 0.45f);
}

// A coin carries two colliders on one light body: the small solid box lets it land and bounce, and
// the wider trigger notices who comes near without pushing them. The component is handed the body
// and both colliders, so all three must exist before its fields are set.
void BuildGold(GameObject& root) {
    root.layer = kIgnoreRaycast;
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(0.1f);
    auto* box = root.AddComponent<BoxCollider>(Vector3(0.3f, 0.08f, 0.3f));
    box->SetBounciness(0.3f);
    auto* sphere = root.AddComponent<SphereCollider>(0.6f);
    sphere->SetIsTrigger(true);
    auto* coin = root.AddComponent<InteractGold>();
    coin->rigid = body;
    coin->box = box;
    coin->sphere = sphere;
    Look(PrimitiveType::Cylinder, "Coin", root.transform(), {}, {0.3f, 0.04f, 0.3f}, Color(1, 0.85f, 0.2f, 1));
    look::AddDropShadow(&root, 0.22f);
}

// A wrapped box with a ribbon, its trigger around it.
void BuildGift(GameObject& root) {
    root.layer = kIgnoreRaycast;
    auto* trigger = root.AddComponent<SphereCollider>(0.9f, Vector3(0, 0.5f, 0));
    trigger->SetIsTrigger(true);
    root.AddComponent<ItemOnRoad>()->col = trigger;
    Look(PrimitiveType::Cube, "Box", root.transform(), {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, Color(0.9f, 0.2f, 0.3f, 1));
    // Slightly larger than the box so that their faces never coincide: it sticks out 0.025 on each
    // side in x, and its top is at 0.42 + 0.41 = 0.83 against the box's 0.8.
    Look(PrimitiveType::Cube, "Ribbon", root.transform(), {0, 0.42f, 0}, {0.85f, 0.82f, 0.18f}, Color(1, 0.85f, 0.3f, 1));
}

// Solid and on the default layer: the aim's box ray has to hit it.
void BuildOpenAbleBox(GameObject& root) {
    root.tag = OpenAbleBoxController::kTag;
    root.AddComponent<BoxCollider>(Vector3(1, 1, 1), Vector3(0, 0.5f, 0));
    auto* box = root.AddComponent<OpenAbleBoxController>();
    // The lid added below opens on this animator's signal, so the animator belongs on the same
    // root.
    box->anim = root.AddComponent<Animator>();
    // The crate has the size and centre of the collider above, so what the player sees is what the
    // aim can hit.
    look::AddFaceLetters(Look(PrimitiveType::Cube, "Crate", root.transform(), {0, 0.5f, 0}, {1, 1, 1}, look::kCrate), "?");
    look::AddLid(root.transform(), look::kCrate, {0, 0.5f, 0}, {1, 1, 1});
    look::AddDropShadow(&root, 0.75f);
}

// Gets the template or registers it. One that already exists is returned as it is and the given
// builder is dropped, so a different builder for a known path has no effect.
GameObject* Template(const char* path, GameObject::Builder build) {
    if (GameObject* t = Resources::LoadTemplate(path)) return t;
    return Resources::RegisterTemplate(path, std::move(build));
}

// A template builder receives only the root, so these two fix the event, colour and letters for
// BuildBuffItem.
void BuildBoots(GameObject& root) { BuildBuffItem(root, EventID::OnBuffSpeedUp, Color(0.2f, 0.6f, 1, 1), ">>"); }
void BuildCape(GameObject& root) { BuildBuffItem(root, EventID::OnBuffHiden, Color(0.6f, 0.2f, 0.8f, 1), "?"); }
}  // namespace

// The value from the map is kept in the chest's damage field. Components are added without a check
// for existing ones, so call this once per chest.
void MakeChest(GameObject& chest, int value) {
    auto* c = chest.AddComponent<InteractChest>();
    c->damage = value;
    // Its box is drawn by the map builder; the lid goes on it.
    c->anim = chest.AddComponent<Animator>();
    // The lid hangs from the chest and not from the box, so the box's local position and scale can
    // be passed unchanged; under the scaled box they would be applied twice. A chest without that
    // child simply gets no lid.
    if (Transform* box = chest.transform()->Find(look::kLookName))
        look::AddLid(chest.transform(), look::kChest, box->localPosition(), box->localScale());
}

void RegisterItems() {
    Resources::RegisterTemplate(kWeaponDrop, BuildWeaponDrop);
    Resources::RegisterTemplate(kSpeedBoots, BuildBoots);
    Resources::RegisterTemplate(kInvisibleCape, BuildCape);
    Resources::RegisterTemplate(kGold, BuildGold);
    Resources::RegisterTemplate(kOpenAbleBox, BuildOpenAbleBox);
    Resources::RegisterTemplate(kGift, BuildGift);
    for (WeaponType kind : kPickupKinds) {
        // The two long weapons get a body 0.9 long, the others 0.5.
        const bool heavy = kind == WeaponType::Gatling || kind == WeaponType::Sniper;
        const Vector3 size = heavy ? Vector3(0.15f, 0.2f, 0.9f) : Vector3(0.12f, 0.18f, 0.5f);
        // The path ends in the kind's enum name, as in "Pickups/Pistol". Size and letters are
        // captured by value because the builder can run after this loop has ended.
        Resources::RegisterTemplate(std::string(kPickupModels) + EnumToString(kind),
                                    [size, icon = look::WeaponLetters(EnumToString(kind))](GameObject& g) {
                                        BuildPickupModel(g, size, Color(0.3f, 0.3f, 0.3f, 1), icon);
                                    });
    }
}

GameObject* CreateItemDropManager(Transform* parent) {
    GameObject* weapon = Template(kWeaponDrop, BuildWeaponDrop);
    GameObject* boots = Template(kSpeedBoots, BuildBoots);
    GameObject* cape = Template(kInvisibleCape, BuildCape);
    auto* go = GameObject::Create("ItemDropManager", parent);
    go->SetActive(false);  // wired before it wakes and makes its pools
    auto* manager = go->AddComponent<ItemDropManager>();
    // The manager's fields hold components, so the matching component is taken from each
    // template's root.
    manager->weaponDropPrefab = weapon->GetComponent<InteractWeaponDrop>();
    manager->speedBootsPrefab = boots->GetComponent<InteractBuffItem>();
    manager->invisibleCapePrefab = cape->GetComponent<InteractBuffItem>();
    go->SetActive(true);
    return go;
}
GameObject* CreateItemManager(Transform* parent) {
    GameObject* gift = Template(kGift, BuildGift);
    auto* go = GameObject::Create("ItemManager", parent);
    go->SetActive(false);  // wired before it wakes and makes its pool
    // The list starts with the gift as its one entry.
    go->AddComponent<ItemManager>()->items.emplace_back(gift->GetComponent<ItemOnRoad>());
    go->SetActive(true);
    return go;
}
}  // namespace prefabs
