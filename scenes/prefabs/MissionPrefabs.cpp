/*
 * Builds the letter crates and creates the two objects that run a level, the mission manager and
 * the board. The crate's builder is registered with the resources under a path. The create
 * functions later load templates by path and keep a component of the template, not the object, as
 * the prefab to spawn from. Registration therefore has to come before creation: a template that
 * can't be loaded leaves its prefab field unset and raises no error here.
 */
#include "scenes/prefabs/MissionPrefabs.h"

#include <string>

#include "engine/physics/Collider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/storage/Resources.h"
#include "gameplay/level/MissionManager.h"
#include "gameplay/world/BoardManager.h"
#include "gameplay/world/InteractGold.h"
#include "gameplay/world/InteractTextBlockController.h"
#include "gameplay/world/OpenAbleBoxController.h"
#include "scenes/prefabs/ItemPrefabs.h"
#include "scenes/prefabs/Look.h"

namespace prefabs {
namespace {
constexpr int kIgnoreRaycast = 2;
constexpr float kBlockSize = 1.0f;
constexpr float kMiniMapHeight = 8.0f;

// A crate with its letter on it: a trigger on the layer rays skip, so neither the aim nor bullets stop at
// it; its minimap mark floats above.
void BuildLetterBlock(GameObject& root) {
    root.layer = kIgnoreRaycast;
    // The centre is raised by half the size, so the box runs from 0 to 1 in height and the crate
    // stands on the root's origin instead of sinking halfway into the floor. The visible cube
    // below is raised by the same amount and must stay in step with it.
    root.AddComponent<BoxCollider>(Vector3{kBlockSize, kBlockSize, kBlockSize}, Vector3{0, kBlockSize * 0.5f, 0})
        ->SetIsTrigger(true);
    GameObject* block = GameObject::Create("Block", root.transform());
    block->layer = kIgnoreRaycast;
    block->transform()->SetLocalPosition({0, kBlockSize * 0.5f, 0});
    block->AddComponent<MeshFilter>(Mesh::Primitive(PrimitiveType::Cube));
    auto* render = block->AddComponent<MeshRenderer>();
    look::AddFaceLetters(block);
    GameObject* mark = GameObject::Create("MiniMap", root.transform());
    mark->layer = kIgnoreRaycast;
    mark->transform()->SetLocalPosition({0, kMiniMapHeight, 0});
    auto* sprite = mark->AddComponent<SpriteRenderer>();

    auto* letter = root.AddComponent<InteractTextBlockController>();
    letter->render = render;
    letter->sr = sprite;
    // Both lists are filled in alphabet order and must stay parallel: index c - 'A' gives the
    // material and the minimap sprite name of the same letter, so 'C' is entry 2 in each.
    for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string name(1, c);
        // A warm hue per letter, so neighbouring letters tell apart.
        const float hue = static_cast<float>(c - 'A') / 26.0f;
        // Red stays at 1 while green rises and blue falls: 'A' has hue 0 and gets (1, 0.5, 0.8),
        // 'Z' has hue 25/26 and gets about (1, 0.98, 0.22).
        letter->mats.push_back(Material::Create(name, Color(1.0f, 0.5f + 0.5f * hue, 0.2f + 0.6f * (1 - hue), 1)));
        letter->miniMapSprs.push_back(name);
    }
}

GameObject* Template(const char* path) { return Resources::LoadTemplate(path); }
}  // namespace

void RegisterMissionTemplates() { Resources::RegisterTemplate(kLetterBlock, BuildLetterBlock); }

GameObject* CreateMissionManager(Transform* parent) {
    GameObject* go = GameObject::Create("MissionManager", parent);
    // Kept inactive while the prefab fields are filled and switched on afterwards, so that
    // whatever runs on activation finds them already set.
    go->SetActive(false);
    auto* mission = go->AddComponent<MissionManager>();
    if (GameObject* block = Template(kLetterBlock))
        mission->textBlockPrefab = block->GetComponent<InteractTextBlockController>();
    if (GameObject* box = Template(kOpenAbleBox)) mission->openAbleBoxPrefab = box->GetComponent<OpenAbleBoxController>();
    go->SetActive(true);
    return go;
}

GameObject* CreateBoard(Transform* parent) {
    GameObject* go = GameObject::Create("BoardManager", parent);
    auto* board = go->AddComponent<BoardManager>();
    if (GameObject* gold = Template(kGold)) board->goldPrefab = gold->GetComponent<InteractGold>();
    return go;
}
}  // namespace prefabs
