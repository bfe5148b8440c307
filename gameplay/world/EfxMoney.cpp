/*
 * Plays one showing of the money text as a single tween sequence that ends by recycling the
 * object.
 */
#include "gameplay/world/EfxMoney.h"

#include "engine/tween/Tweens.h"
#include "framework/ObjectPool.h"

void EfxMoney::Awake() { tf = transform(); }

void EfxMoney::DoInit(const std::string& money, Vector3 pos) {
    Transform* t = tf.get();
    if (!t) t = transform();
    // A reused copy may still have a running sequence, which would recycle it too early. SetTarget
    // below ties the new one to the same transform, so this call can find it.
    Tweens::Kill(t);
    if (WorldText* text = txtMoney.get()) {
        text->text = money;
        text->gameObject()->SetActive(true);
    }
    t->SetLocalPosition(Vector3(pos.x, 0, pos.z));
    Handle<GameObject> self(gameObject());
    // The second move goes to the height already reached and so only holds: 0.5 + 1 seconds by
    // default.
    Tweens::Sequence()
        ->SetTarget(t)
        ->Append(Tweens::DOLocalMoveY(t, height, animTime))
        ->Append(Tweens::DOLocalMoveY(t, height, autoHide))
        ->AppendCallback([self] {
            if (GameObject* go = self.get()) ObjectPool::Recycle(go);
        });
}
