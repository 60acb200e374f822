#pragma once
// The world: every live game object, the clock, timed sequences and delayed calls, scene
// loading, look-ups, and the systems (physics, rendering, UI, audio) that run in a frame.
#include "engine/audio/audio_device.h"
#include "engine/input/input_state.h"
#include "engine/render/frame.h"
#include "engine/scene/game_object.h"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Platform;

struct Time {
    float timeScale = 1;
    float deltaTime = 0;          // real frame time (capped) × time scale
    float unscaledDeltaTime = 0;  // real frame time, capped
    double time = 0;              // game time: sum of deltaTime
    double realtime = 0;          // sum of unscaled frame times
    long long frameCount = 0;
    float maxDeltaTime = 1.0f / 3.0f;
};

struct RenderSettings {
    float ambientIntensity = 0.6f;
    Color ambientColor{1, 1, 1, 1};
    FogData fog;
    SkyData sky;
    std::string skybox;  // resource path of the sky material ("Skyboxes/Day"), "" = default sky
};

// A part of the engine that takes a turn in each frame (physics, visibility, UI, drawing).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    virtual void physicsStep(World&) {}        // before update()
    virtual void afterLateUpdate(World&) {}    // visibility, UI input, audio
    virtual void draw(World&, FrameData&) {}   // fill the frame description
    virtual void objectDestroyed(GameObject&) {}
    // A component added to a live object after its creation (not those of a new tree).
    virtual void componentAdded(Component&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world of the running game (the last one constructed that is still alive).
    static World* current();

    // One frame of realDelta seconds (capped at maxDeltaTime).
    void frame(float realDelta);

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    float deltaTime() const { return time_.deltaTime; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    float timeScale() const { return time_.timeScale; }

    InputState& input() { return input_; }
    const InputState& input() const { return input_; }
    AudioDevice& audio() { return *audio_; }
    void setAudio(std::unique_ptr<AudioDevice> device);
    Platform* platform() const { return platform_; }
    void setPlatform(Platform* p) { platform_ = p; }
    RenderSettings& renderSettings() { return renderSettings_; }

    // The application lost or regained the focus: mutes or unmutes the sound and tells every
    // active component (onApplicationFocus). The frame calls it from the input's focus flags.
    void applicationFocus(bool focused);
    bool focused() const { return focused_; }

    // Systems.
    template <class S> S* system() const {
        for (auto& s : systems_) if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }
    template <class S, class... A> S* addSystem(A&&... a) {
        systems_.push_back(std::make_unique<S>(std::forward<A>(a)...));
        return static_cast<S*>(systems_.back().get());
    }
    // Systems that every world gets, registered by the engine's modules at start-up.
    static void registerDefaultSystem(std::function<std::unique_ptr<WorldSystem>()> factory);

    // Objects.
    GameObject* createGameObject(const std::string& name, Transform* parent = nullptr);
    // Copies an object tree (a template's prototype or a live object) into the world; its
    // references inside the tree point into the copy. Creation hooks run before it returns.
    GameObject* instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
    GameObject* instantiate(const GameObject& original, Transform* parent = nullptr);
    // Loads "Cars/Hatch" from assets/Cars/Hatch.json (cached) and instantiates it. Null when
    // the template does not load (logged).
    GameObject* instantiate(const std::string& templatePath, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);
    // The template's prototype (not in the world), or null with a log line.
    const GameObject* loadTemplate(const std::string& templatePath);
    // Removes at the end of the frame (with its children).
    void destroy(GameObject* object);
    void destroy(GameObject* object, float delaySeconds);
    void destroy(Component* component);
    void dontDestroyOnLoad(GameObject* object);

    // Look-ups: active objects only.
    GameObject* findWithTag(const std::string& tag) const;
    std::vector<GameObject*> findGameObjectsWithTag(const std::string& tag) const;
    // By name, or by a path of names from a root object ("Canvas/Pause/Title").
    GameObject* find(const std::string& nameOrPath) const;
    template <class T> T* findObjectOfType() const {
        for (auto& o : objects_) if (o->activeInHierarchy()) if (T* c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T> std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto& o : objects_) if (o->activeInHierarchy()) for (T* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> rootObjects() const;
    size_t objectCount() const { return objects_.size(); }

    // Scenes: assets/scenes/<name>.json. loadScene takes effect at the end of the frame.
    void loadScene(const std::string& name);
    bool loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return sceneName_; }
    bool sceneLoadPending() const { return !pendingScene_.empty(); }
    // Scenes loaded so far (a reload of the same scene counts too).
    long long sceneLoadCount() const { return sceneLoads_; }

    // Timed sequences and delayed calls (used through Component).
    int startCoroutine(Component& owner, Task task);
    void stopCoroutine(Component& owner, int id);
    void stopAllCoroutines(Component& owner);
    void invoke(Component& owner, const std::string& method, float delay, float repeat);
    void cancelInvoke(Component& owner, const std::string* method);
    bool isInvoking(const Component& owner, const std::string& method) const;
    size_t runningCoroutines() const { return coroutines_.size(); }

    // Called by GameObject/Component when activity changes.
    void componentActivityChanged(Component& c);
    void objectDeactivated(GameObject& go);
    void registerComponent(Component& c);

private:
    struct Coroutine {
        Component* owner;
        std::weak_ptr<char> life;
        int id;
        Task::Handle handle;   // the outermost task
        bool running = false;  // inside resume: stopping is deferred until it returns
        bool stopped = false;
    };
    struct Invocation {
        Component* owner;
        std::weak_ptr<char> life;
        std::string method;
        double at;
        float repeat;   // <= 0: once
        bool cancelled = false;
    };

    GameObject* adopt(std::unique_ptr<GameObject> go);
    GameObject* cloneTree(const GameObject& src, Transform* parent, CloneMap& map, std::vector<GameObject*>& created);
    void runCreationHooks(const std::vector<GameObject*>& created);
    void awakeComponent(Component& c);
    void runStarts();
    void resumeCoroutines();
    void runInvokes();
    void processDestroys();
    void destroyNow(GameObject* go);
    void unloadScene();
    bool resumeOne(Coroutine& co);
    void endCoroutine(Coroutine& co);
    void computeActive(GameObject& go, bool parentActive);
    void track(Component* c);
    void untrackDead();

    Time time_;
    InputState input_;
    std::unique_ptr<AudioDevice> audio_;
    Platform* platform_ = nullptr;
    RenderSettings renderSettings_;
    FrameData frameData_;   // the last frame handed to the platform; its lists' room is reused
    std::vector<std::unique_ptr<WorldSystem>> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;          // every component of a live object
    std::vector<Component*> updaters_;            // those whose type has update(), same order
    std::vector<Component*> lateUpdaters_;        // those whose type has lateUpdate(), same order
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::pair<double, Ref<GameObject>>> delayedDestroys_;
    std::vector<std::unique_ptr<Coroutine>> coroutines_;
    std::vector<Invocation> invocations_;
    int nextCoroutineId_ = 1;
    bool inFrame_ = false;
    bool focused_ = true;

    std::string sceneName_;
    std::string pendingScene_;
    long long sceneLoads_ = 0;
    World* previous_ = nullptr;
};

// Shorthands for the running world, used by components.
inline World& world() { return *World::current(); }

} // namespace engine
