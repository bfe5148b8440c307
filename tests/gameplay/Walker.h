#pragma once
// Someone who walks into triggers: a kinematic capsule of a fighter's size with the given tag.
#include <string>

#include "engine/core/Core.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

inline GameObject* MakeWalker(const std::string& tag, Vector3 at) {
    auto* go = GameObject::Create(tag + "Body");
    go->tag = tag;
    go->transform()->SetPosition(at);
    go->AddComponent<CapsuleCollider>(0.4f, 1.8f, 1, Vector3(0, 0.9f, 0));
    auto* body = go->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    return go;
}
