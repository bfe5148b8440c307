/*
 * Turns a fire request into one pooled bullet. Fire takes its start point from bulletPos, spawns
 * the template there, aims it at the target and then plays the effect and the sound. Awake and
 * OnEnable prepare the owner object and the ammo count. Fire neither tests nor lowers currentAmmo,
 * so counting rounds is up to the caller.
 */
#include "gameplay/fighters/WeaponController.h"

#include "framework/ObjectPool.h"
#include "gameplay/fighters/Character.h"
#include "services/SoundConstant.h"
#include "services/SoundManager.h"

void WeaponController::Awake() {
    if (!characterGo && character) characterGo = character->gameObject();
}

void WeaponController::OnEnable() {
    // Only an empty count is refilled: a gun disabled with 3 rounds left comes back with 3.
    if (currentAmmo <= 0) currentAmmo = attackData.ammo;
}

Vector3 WeaponController::bulletPos() const {
    if (Transform* muzzle = bulletTf.get()) return muzzle->position();
    return transform()->position();
}

void WeaponController::Fire(WeaponType wpType, Vector3 targetPos, int damage, GameObject* atker,
                             bool isPlayer) {
    BulletSimulation* prefab = bulletSimulateOb.get();
    if (!prefab) {
        Log::Error("[WeaponController] " + GetName() + " has no bullet template; nothing is fired");
        return;
    }
    Vector3 muzzle = bulletPos();
    BulletSimulation* bullet = ObjectPool::Spawn(prefab, muzzle);
    if (!bullet) return;
    // A target at the muzzle itself gives no direction: the shot goes along the gun.
    Vector3 dir = targetPos - muzzle;
    // The limit applies to the squared length, so 1e-12 stands for a distance of a millionth of a
    // unit.
    if (dir.sqrMagnitude() <= 1e-12f) dir = transform()->forward();
    bullet->Init(dir.normalized(), damage, atker, wpType);
    if (ParticleSystem* efx = gunEfx.get()) efx->Play();
    std::string sound = SoundConstant::GunFireSound(wpType, isPlayer);
    if (!sound.empty()) SoundManager::Play(sound);
}
