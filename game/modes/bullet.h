#pragma once
// A tank shell: flies straight along its local up axis for 2 s, and on hitting a traffic car
// sends it back to the pool, explodes and counts the kill. Pooled by the tank mode.
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <string>
#include <vector>

namespace engine {
class Light;
class MeshRenderer;
}

namespace game {

class Bullet : public engine::Component {
public:
    float speed = 80;                    // units per second
    float lifeTime = 2;                  // seconds of flight left
    bool selfDestruct = false;           // explode at (0, 0, -100) on creation
    std::string prefabExplosion;         // explosion template
    float explosionLife = 10;            // seconds an explosion object lives
    std::string soundFXClip;             // optional explosion sound
    engine::Ref<engine::Transform> myTransform;

    void awake() override;
    void start() override;
    void onEnable() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& collision) override;

    void SpawnExplosion(const engine::Vec3& position);

    static void describe(engine::TypeBuilder<Bullet>& t);
};

// The look of an explosion: a fireball that swells and fades, a flash of light and a few
// chunks thrown out, all over within `duration`; the object itself is removed by its creator.
class ExplosionEffect : public engine::Component {
public:
    float duration = 0.8f;
    float startScale = 0.5f;
    float endScale = 6;
    engine::Ref<engine::Transform> fireball;            // scaled up and faded out
    engine::Ref<engine::GameObject> flashLight;         // a point light, dimmed to nothing
    std::vector<engine::Ref<engine::Transform>> debris; // thrown outwards from the centre
    float debrisSpeed = 9;
    float gravity = 14;

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<ExplosionEffect>& t);

private:
    float age_ = 0;
    float lightIntensity_ = 0;
    engine::Color fireColor_{1, 0.6f, 0.2f, 1};
    std::vector<engine::Vec3> velocities_;
};

} // namespace game
