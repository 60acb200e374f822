/*
 * Runs the life of the objects in a scene: their creation and hooks, the steps of a frame, timed
 * sequences, delayed calls, destruction and scene changes. objects_ owns the objects, while the
 * component lists hold raw pointers that must be dropped before an object is freed. Hooks may
 * create, destroy or stop things at any moment, so most requests only set a flag or join a queue,
 * and the walks tolerate lists that grow. A frame runs starts, physics, updates, sequences,
 * delayed calls, late updates and drawing, then carries out the queued destruction and last a
 * requested scene change.
 */
#include "engine/scene/world.h"

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/scene/loader.h"
#include "engine/scene/registry.h"

#include <algorithm>

namespace engine {

namespace {
World*& currentWorld() { static World* w = nullptr; return w; }
// A static inside a function is built on first call, so a factory can be registered during static
// initialization, whatever the order of the source files.
std::vector<std::function<std::unique_ptr<WorldSystem>()>>& defaultSystems() {
    static std::vector<std::function<std::unique_ptr<WorldSystem>()>> s;
    return s;
}
} // namespace

// Internal access for the world to components and objects (declared friend there).
struct SceneAccess;

World* World::current() { return currentWorld(); }

void World::registerDefaultSystem(std::function<std::unique_ptr<WorldSystem>()> factory) {
    defaultSystems().push_back(std::move(factory));
}

// The new world becomes current before its systems are built, so their factories can already use
// current(). The one it replaces is remembered and restored by the destructor.
World::World() : previous_(currentWorld()) {
    currentWorld() = this;
    audio_ = makeSilentAudioDevice();
    for (auto& f : defaultSystems()) systems_.push_back(f());
}

World::~World() {
    // End every object with its hooks, as a scene unload would, persistent ones included.
    for (auto& o : objects_) if (!o->transform().parent()) destroyQueue_.push_back(o.get());
    processDestroys();
    // The temporary Task takes the handle back and goes out of scope at once. This comes after the
    // destroy hooks, which may still stop sequences themselves.
    for (auto& co : coroutines_) if (co->handle) { Task t(co->handle); }
    coroutines_.clear();
    objects_.clear();
    systems_.clear();
    if (currentWorld() == this) currentWorld() = previous_;
}

void World::setAudio(std::unique_ptr<AudioDevice> device) {
    // A null device is ignored, so the present one stays in use.
    if (device) audio_ = std::move(device);
}

// ---------------------------------------------------------------- objects

GameObject* World::adopt(std::unique_ptr<GameObject> go) {
    go->world_ = this;
    GameObject* raw = go.get();
    objects_.push_back(std::move(go));
    return raw;
}

// Sets flags only and calls no hooks. An object whose own flag is on is still inactive under an
// inactive parent. Callers run the hooks afterwards, once the whole tree has its flags.
void World::computeActive(GameObject& go, bool parentActive) {
    go.activeInHierarchy_ = parentActive && go.activeSelf_;
    for (Transform* c : go.transform().children()) computeActive(c->gameObject(), go.activeInHierarchy_);
}

GameObject* World::createGameObject(const std::string& name, Transform* parent) {
    GameObject* go = adopt(std::make_unique<GameObject>(name));
    // The local pose is kept, and a new one is zero, so the object appears exactly at its parent.
    if (parent) go->transform().setParent(parent, false);
    else computeActive(*go, true);
    return go;
}

void World::awakeComponent(Component& c) {
    if (c.awoken_ || c.destroyQueued_) return;
    // Set before the call, so that an awake that leads back here does not run twice.
    c.awoken_ = true;
    c.awake();
}

// Brings a component's hooks in line with its present state; it can be called again at any time,
// because enabledCalled_ remembers which hook ran last. This keeps onEnable and onDisable in
// strict alternation.
void World::componentActivityChanged(Component& c) {
    if (c.destroyQueued_ || !c.owner_) return;
    bool active = c.owner_->activeInHierarchy();
    // A disabled component on an active object is still awoken; only onEnable and start wait for
    // it to be enabled.
    if (active && !c.awoken_) awakeComponent(c);
    if (c.destroyQueued_) return;  // its awake destroyed it
    // Activity is read anew, since awake may have switched off the component or its object.
    bool should = c.enabled_ && c.owner_->activeInHierarchy();
    if (should && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.onEnable();
        // start is not called here but in runStarts, so objects created together have all had
        // their awake and onEnable before the first start.
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!should && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.onDisable();
    }
}

void World::track(Component* c) {
    components_.push_back(c);
    if (c->type().hasUpdate) updaters_.push_back(c);
    if (c->type().hasLateUpdate) lateUpdaters_.push_back(c);
}

// Asks each component whether it is alive, so it has to run before the objects that own them are
// freed.
void World::untrackDead() {
    auto dead = [](Component* c) { return !c->alive(); };
    std::erase_if(components_, dead);
    std::erase_if(updaters_, dead);
    std::erase_if(lateUpdaters_, dead);
    std::erase_if(pendingStart_, dead);
}

void World::registerComponent(Component& c) {
    track(&c);
    // The systems hear of the component before its own awake runs.
    for (auto& s : systems_) s->componentAdded(c);
    componentActivityChanged(c);
}

void World::runCreationHooks(const std::vector<GameObject*>& created) {
    for (GameObject* go : created) {
        if (!go->alive()) continue;
        // A hook may add components to this object and move its list, so a copy is walked.
        // Destruction is deferred, which keeps the copied pointers good.
        std::vector<Component*> list;
        for (auto& c : go->components_) list.push_back(c.get());
        for (Component* c : list) {
            // A hook may have deactivated the object; its remaining components then wait until it
            // becomes active again.
            if (!go->activeInHierarchy()) break;
            componentActivityChanged(*c);
        }
    }
}

// The order matters: the whole copy is built, placed, flagged and tracked before a hook runs, so
// an awake finds its siblings and children complete and in their final place. The position and
// rotation are in world space even under a parent.
GameObject* World::instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    std::vector<GameObject*> created;
    GameObject* root = loader::cloneTree(original, parent, [this](std::unique_ptr<GameObject> g) { return adopt(std::move(g)); }, created);
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    computeActive(*root, parent ? parent->gameObject().activeInHierarchy() : true);
    for (GameObject* go : created) for (auto& c : go->components_) track(c.get());
    runCreationHooks(created);
    return root;
}

GameObject* World::instantiate(const GameObject& original, Transform* parent) {
    // Keeps the original's local pose under the new parent (or its world pose at the root).
    std::vector<GameObject*> created;
    GameObject* root = loader::cloneTree(original, parent, [this](std::unique_ptr<GameObject> g) { return adopt(std::move(g)); }, created);
    // A copy of a child at local x 1 under an unrotated, unscaled parent at x 10 is put at x 11,
    // where the original stands. An original outside a world keeps its local pose instead.
    if (!parent && original.world()) {
        root->transform().setPosition(original.transform().position());
        root->transform().setRotation(original.transform().rotation());
    }
    computeActive(*root, parent ? parent->gameObject().activeInHierarchy() : true);
    for (GameObject* go : created) for (auto& c : go->components_) track(c.get());
    runCreationHooks(created);
    return root;
}

const GameObject* World::loadTemplate(const std::string& path) {
    const loader::Prototype* p = loader::templatePrototype(path);
    return p ? p->root : nullptr;
}

GameObject* World::instantiate(const std::string& path, const Vec3& position, const Quat& rotation, Transform* parent) {
    const GameObject* proto = loadTemplate(path);
    if (!proto) return nullptr;
    return instantiate(*proto, position, rotation, parent);
}

void World::destroy(GameObject* go) {
    // Objects under a queued one carry the flag too, so destroying them separately does nothing:
    // they go with their ancestor.
    if (!go || !go->alive() || go->world_ != this || go->destroyQueued_) return;
    // From now on no hook of the object or of anything under it runs but onDisable and
    // onDestroy at the end of the frame: a single instance that removes its second copy in
    // awake must not see that copy's later hooks, nor its other components'.
    go->visit(true, [](const GameObject& g) {
        auto& doomed = const_cast<GameObject&>(g);
        doomed.destroyQueued_ = true;
        for (auto& c : doomed.components_) c->destroyQueued_ = true;
        return true;
    });
    destroyQueue_.push_back(go);
}

void World::destroy(GameObject* go, float delay) {
    if (delay <= 0) { destroy(go); return; }
    // Counted in game time, so a pause holds it back. The Ref does not keep the object alive; if
    // it ends sooner, the entry is dropped.
    delayedDestroys_.emplace_back(time_.time + delay, Ref<GameObject>(go));
}

void World::destroy(Component* c) {
    if (!c || !c->alive() || c->destroyQueued_) return;
    c->destroyQueued_ = true;
    componentDestroyQueue_.push_back(c);
}

void World::dontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The mark goes on the root, the only level unloadScene looks at, so the whole tree around the
    // object persists.
    go->transform().root()->gameObject().dontDestroyOnLoad_ = true;
}

// Ends what was queued, in stages: hooks first, then unlinking, then dropping raw pointers, and
// freeing last. Hooks can thus still reach the other objects that end in the same pass.
void World::processDestroys() {
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();) {
        if (!it->second) { it = delayedDestroys_.erase(it); continue; }
        // destroy() only marks and queues here and calls no hook, so the list cannot change under
        // the iterator.
        if (time_.time >= it->first) { destroy(it->second.get()); it = delayedDestroys_.erase(it); }
        else ++it;
    }
    // An onDisable or onDestroy may queue more, so passes repeat until both queues stay empty.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        // The queue is moved out first, so a hook that adds to it does not disturb this walk.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            if (!c->alive()) continue;
            if (c->enabledCalled_) { c->enabledCalled_ = false; c->onDisable(); }
            c->onDestroy();
            stopAllCoroutines(*c);
            cancelInvoke(*c, nullptr);
        }
        auto roots = std::move(destroyQueue_);
        destroyQueue_.clear();
        std::vector<GameObject*> doomed;
        for (GameObject* r : roots) {
            if (!r->alive()) continue;
            r->visit(true, [&](const GameObject& g) {
                auto* m = const_cast<GameObject*>(&g);
                // A child queued before its parent is met twice, once by itself and once in the
                // parent's tree; it must get its hooks once.
                if (std::find(doomed.begin(), doomed.end(), m) == doomed.end()) doomed.push_back(m);
                return true;
            });
        }
        // The first loop finishes all onDisable calls before the next one starts onDestroy, so no
        // object is ended while another is still enabled.
        for (GameObject* g : doomed) {
            g->destroyQueued_ = true;
            for (auto& c : g->components_) {
                c->destroyQueued_ = true;
                if (c->enabledCalled_) { c->enabledCalled_ = false; c->onDisable(); }
            }
        }
        for (GameObject* g : doomed) {
            for (auto& c : g->components_) c->onDestroy();
            for (auto& s : systems_) s->objectDestroyed(*g);
        }
        for (GameObject* r : roots) {
            if (r->alive() && r->transform().parent()) {
                // A surviving parent would otherwise keep a pointer to a freed child. Only the top
                // of each doomed tree needs this, as everything below it goes too.
                auto& kids = r->transform().parent()->children_;
                kids.erase(std::remove(kids.begin(), kids.end(), &r->transform()), kids.end());
                r->transform().parent_ = nullptr;
                // The parent link was written directly, not through setParent, so the count has to
                // be raised by hand.
                ++Transform::poseChanges_;
            }
        }
        // Components removed one by one (their objects stay).
        for (Component* c : comps) {
            if (!c->alive() || !c->owner_ || c->owner_->destroyQueued_) continue;
            c->kill();
            auto& list = c->owner_->components_;
            // Each list with a raw pointer lets go first; erasing from the object's own list below
            // frees the component.
            std::erase(components_, c);
            std::erase(updaters_, c);
            std::erase(lateUpdaters_, c);
            std::erase(pendingStart_, c);
            list.erase(std::remove_if(list.begin(), list.end(), [c](const std::unique_ptr<Component>& p) { return p.get() == c; }), list.end());
        }
        if (!doomed.empty()) {
            // All are marked dead before the lists are cleaned, and the lists are cleaned before
            // objects_ frees the memory. In another order untrackDead would read freed components.
            for (GameObject* g : doomed) {
                for (auto& c : g->components_) c->kill();
                g->kill();
            }
            untrackDead();
            std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
        }
    }
    std::erase_if(coroutines_, [](const std::unique_ptr<Coroutine>& c) {
        // A sequence that is running right now cannot have its frame taken away, so it is left for
        // a later pass.
        if (c->life.expired() && !c->running) { if (c->handle) { Task t(c->handle); } return true; }
        return false;
    });
}

std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// Gives the first match in the order the objects joined the world.
GameObject* World::findWithTag(const std::string& tag) const {
    for (auto& o : objects_) if (o->activeInHierarchy() && !o->destroyQueued_ && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::findGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_) if (o->activeInHierarchy() && !o->destroyQueued_ && o->tag() == tag) out.push_back(o.get());
    return out;
}

GameObject* World::find(const std::string& nameOrPath) const {
    std::string_view p = nameOrPath;
    if (!p.empty() && p[0] == '/') p.remove_prefix(1);
    size_t slash = p.find('/');
    // Without an inner slash the name may belong to an object at any depth, and "/Car" means the
    // same as "Car".
    if (slash == std::string_view::npos) {
        // Like the tag look-ups, an object on its way out is no longer found.
        for (auto& o : objects_) if (o->activeInHierarchy() && !o->destroyQueued_ && o->name() == p) return o.get();
        return nullptr;
    }
    std::string_view rootName = p.substr(0, slash);
    // "Car/Body/Wheel" looks for "Body/Wheel" under each root named "Car" until one has it. The
    // root needs no activity check of its own, since an inactive one makes everything below it
    // inactive.
    for (auto& o : objects_) {
        if (o->transform().parent() || o->name() != rootName) continue;
        Transform* t = o->transform().find(p.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy() && !t->gameObject().destroyQueued_) return &t->gameObject();
    }
    return nullptr;
}

// ---------------------------------------------------------------- scenes

void World::loadScene(const std::string& name) { pendingScene_ = name; }

void World::unloadScene() {
    for (auto& o : objects_) {
        if (!o->transform().parent() && !o->dontDestroyOnLoad_) destroy(o.get());
    }
    delayedDestroys_.clear();
    // Done at once, not at the end of the frame, so the old scene is gone before the new one is
    // built.
    processDestroys();
}

bool World::loadSceneNow(const std::string& name) {
    // Cleared at the start, so that a scene requested by a hook during this load is kept and comes
    // next.
    pendingScene_.clear();
    auto data = loader::loadScene(name);
    // The data is read before anything is unloaded; a failure leaves the running scene untouched.
    if (!data) {
        log::error("SCENE", "scene \"" + name + "\" could not be loaded; staying in \"" + sceneName_ + "\"");
        return false;
    }
    unloadScene();
    renderSettings_ = data->render;
    sceneName_ = name;
    ++sceneLoads_;
    // The holder is copied whole so references between root objects stay inside the copy.
    std::vector<GameObject*> created;
    GameObject* holder = loader::cloneTree(*data->tree.root, nullptr, [this](std::unique_ptr<GameObject> g) { return adopt(std::move(g)); }, created);
    // The roots are copied out because the holder's own list is emptied below. They are unlinked
    // by hand and the holder is then discarded, which makes them true roots of the world.
    std::vector<Transform*> roots = holder->transform().children_;
    for (Transform* t : roots) t->parent_ = nullptr;
    ++Transform::poseChanges_;
    holder->transform().children_.clear();
    holder->kill();
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return !o->alive(); });
    // The first entry is the holder, freed just above; it must go before the loops below follow
    // these pointers.
    created.erase(created.begin());
    for (Transform* t : roots) computeActive(t->gameObject(), true);
    for (GameObject* go : created) for (auto& c : go->components_) track(c.get());
    runCreationHooks(created);
    log::info("SCENE", "loaded \"" + name + "\" (" + std::to_string(objects_.size()) + " objects)");
    return true;
}

// ---------------------------------------------------------------- frame

void World::runStarts() {
    // A start may create components that need their own start, so batches are taken until none is
    // left.
    while (!pendingStart_.empty()) {
        auto list = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : list) {
            // A component switched off and on again before its start is queued twice; started_
            // stops the second run. One that is disabled now is dropped here and queued again by
            // its next onEnable.
            if (!c->alive() || c->started_ || c->destroyQueued_ || !c->enabledCalled_) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void World::applicationFocus(bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    audio_->setMuted(!focused);
    // A handler may create or destroy components: walk a copy, skipping what died meanwhile.
    std::vector<std::pair<Component*, std::weak_ptr<char>>> listeners;
    for (Component* c : components_)
        if (c->isActiveAndEnabled()) listeners.emplace_back(c, c->life());
    for (auto& [c, life] : listeners)
        if (!life.expired() && c->isActiveAndEnabled()) c->onApplicationFocus(focused);
}

void World::frame(float realDelta) {
    World* saved = currentWorld();
    currentWorld() = this;
    inFrame_ = true;
    // With a maxDeltaTime of 0.1, a stall of 2 seconds counts as 0.1, so movement does not leap; a
    // negative delta counts as 0.
    float dt = realDelta < 0 ? 0 : (realDelta > time_.maxDeltaTime ? time_.maxDeltaTime : realDelta);
    time_.unscaledDeltaTime = dt;
    // A timeScale of 0 stops game time, while realtime and the audio go on.
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;
    time_.realtime += dt;
    ++time_.frameCount;
    audio_->advance(dt);
    // If both arrive in one frame, the loss is handled first and the world ends up focused.
    if (input_.focusLost) applicationFocus(false);
    if (input_.focusGained) applicationFocus(true);

    runStarts();
    for (auto& s : systems_) s->physicsStep(*this);

    // Components that the physics step created get their start before their first update.
    runStarts();
    // Only the components whose type has the hook; one added meanwhile waits for next frame.
    size_t n = updaters_.size();
    // The count is taken beforehand so new components wait, and the size is checked again in case
    // a hook made the list shorter.
    for (size_t i = 0; i < n && i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        // The list may hold components that are disabled, not yet started or about to go; the
        // flags decide at the moment of the call.
        if (c->started_ && c->enabledCalled_ && !c->destroyQueued_) c->update();
    }
    resumeCoroutines();
    runInvokes();
    n = lateUpdaters_.size();
    for (size_t i = 0; i < n && i < lateUpdaters_.size(); ++i) {
        Component* c = lateUpdaters_[i];
        if (c->started_ && c->enabledCalled_ && !c->destroyQueued_) c->lateUpdate();
    }
    for (auto& s : systems_) s->afterLateUpdate(*this);
    if (platform_ && !platform_->headless()) {
        // The frame description keeps its lists' room from frame to frame: a race frame's
        // hundreds of items are not allocated and freed again every frame.
        FrameData& frameData = frameData_;
        frameData.cameras.clear();
        frameData.items.clear();
        frameData.lights.clear();
        frameData.ui.clear();
        frameData.ambientIntensity = renderSettings_.ambientIntensity;
        frameData.ambientColor = renderSettings_.ambientColor;
        frameData.sky = renderSettings_.sky;
        frameData.fog = renderSettings_.fog;
        for (auto& s : systems_) s->draw(*this, frameData);
        platform_->render(frameData);
    }
    // Runs after all walks of the frame, so the raw pointers they used stayed valid until here.
    processDestroys();
    inFrame_ = false;
    if (!pendingScene_.empty()) {
        // A copy is needed: loadSceneNow takes a reference and clears pendingScene_ first, which
        // would empty its own argument.
        std::string name = pendingScene_;
        loadSceneNow(name);
    }
    // A world stepped from within another gives the current place back; with none before it, this
    // one stays current.
    currentWorld() = saved ? saved : this;
}

// ---------------------------------------------------------------- timed sequences

int World::startCoroutine(Component& owner, Task task) {
    Task::Handle h = task.release();
    if (!h) return 0;
    auto co = std::make_unique<Coroutine>();
    co->owner = &owner;
    // The life token tells later whether the owner still exists, without touching the owner.
    co->life = owner.life();
    co->id = nextCoroutineId_++;
    co->handle = h;
    // The sequence may start others and make the vector grow; the entry itself lives on the heap,
    // so this pointer stays good.
    Coroutine* raw = co.get();
    coroutines_.push_back(std::move(co));
    int id = raw->id;
    // Runs at once up to its first wait, as a call would.
    if (!resumeOne(*raw)) endCoroutine(*raw);
    return id;
}

void World::endCoroutine(Coroutine& co) {
    // A sequence that stops itself is still executing in its frame, which cannot be destroyed
    // under it. The flag is enough: resumeOne sees it when control returns, and its caller then
    // ends the sequence. Entries stay in the list until a later sweep, so callers may be walking
    // it.
    if (co.running) { co.stopped = true; return; }
    if (co.handle) { Task t(co.handle); co.handle = {}; }
    co.stopped = true;
}

void World::stopCoroutine(Component& owner, int id) {
    for (auto& co : coroutines_) if (co->owner == &owner && co->id == id && !co->stopped) endCoroutine(*co);
}

void World::stopAllCoroutines(Component& owner) {
    for (auto& co : coroutines_) if (co->owner == &owner && !co->stopped) endCoroutine(*co);
}

void World::objectDeactivated(GameObject& go) {
    for (auto& co : coroutines_) {
        // The token is checked before the owner pointer is followed.
        if (co->stopped || co->life.expired()) continue;
        if (&co->owner->gameObject() == &go) endCoroutine(*co);
    }
}

// Runs a sequence until it has to wait. True means it is waiting and should be tried next frame;
// false means it is over and the caller must end it. Each round deals with the innermost sequence
// being awaited, so a finished child and its parent's next steps can share a frame.
bool World::resumeOne(Coroutine& co) {
    for (int guard = 0; guard < 10000; ++guard) {
        if (co.stopped || !co.handle) return false;
        Task::Handle h = co.handle;
        while (h.promise().wait == Task::WaitKind::Child && h.promise().child) h = h.promise().child;
        auto& p = h.promise();
        if (h.done()) {
            // The outermost frame is left to endCoroutine; only nested ones are destroyed here.
            if (h == co.handle) return false;
            // Read before the destroy, because the promise lives inside the frame that is freed.
            Task::Handle parent = p.parent;
            h.destroy();
            parent.promise().child = {};
            // With its wait cleared, the parent is the innermost in the next round and resumes at
            // once.
            parent.promise().wait = Task::WaitKind::None;
            continue;
        }
        bool ready = false;
        switch (p.wait) {
        case Task::WaitKind::None: ready = true; break;
        case Task::WaitKind::Seconds: ready = time_.time >= p.wakeAt; break;
        case Task::WaitKind::Realtime: ready = time_.realtime >= p.wakeAt; break;
        // A wait noted in frame 7 is over in frame 8, not later in the same frame.
        case Task::WaitKind::Frame: ready = time_.frameCount > p.frame; break;
        case Task::WaitKind::Until: ready = !p.until || p.until(); break;
        case Task::WaitKind::Child: ready = true; break;
        }
        if (!ready) return true;
        // Cleared before resuming, so whatever is set afterwards is a new wait.
        p.wait = Task::WaitKind::None;
        p.until = nullptr;
        co.running = true;
        h.resume();
        co.running = false;
        if (co.stopped) return false;
        if (co.life.expired()) return false;
        // A finished step has to hand back to its parent, and a newly awaited child has to begin,
        // both without losing a frame.
        if (h.done() || p.wait == Task::WaitKind::Child) continue;
        return true;
    }
    log::error("COROUTINE", "a sequence kept resuming within one frame; ended");
    return false;
}

void World::resumeCoroutines() {
    // Sequences started during this walk already ran up to their first wait and are not resumed
    // again until next frame.
    size_t n = coroutines_.size();
    for (size_t i = 0; i < n && i < coroutines_.size(); ++i) {
        Coroutine* co = coroutines_[i].get();
        if (co->stopped) continue;
        // The order of the tests matters: the owner may be followed only after its token shows
        // that it lives.
        if (co->life.expired() || !co->owner->gameObject().activeInHierarchy() || co->owner->gameObject().destroyQueued_) {
            endCoroutine(*co);
            continue;
        }
        if (!resumeOne(*co)) endCoroutine(*co);
    }
    // Removal waits until the walk is over, as erasing inside it would shift the indexes.
    std::erase_if(coroutines_, [](const std::unique_ptr<Coroutine>& c) {
        if (!c->stopped) return false;
        if (c->handle) { Task t(c->handle); }
        return true;
    });
}

// ---------------------------------------------------------------- delayed calls

void World::invoke(Component& owner, const std::string& method, float delay, float repeat) {
    // The name is checked now, so a wrong one is reported where the call is made and not when it
    // falls due.
    if (!owner.type().method(method)) {
        log::error("INVOKE", owner.typeName() + " has no method \"" + method + "\" to call later");
        return;
    }
    // A negative delay counts as 0. Such a call made in an update still runs in the same frame,
    // because delayed calls come after updates.
    invocations_.push_back({&owner, owner.life(), method, time_.time + double(delay < 0 ? 0 : delay), repeat});
}

void World::cancelInvoke(Component& owner, const std::string* method) {
    // Only marks the entries, since a called method may cancel while runInvokes is walking the
    // list. A null method cancels all of the owner's calls.
    for (auto& inv : invocations_) if (inv.owner == &owner && (!method || inv.method == *method)) inv.cancelled = true;
}

bool World::isInvoking(const Component& owner, const std::string& method) const {
    for (auto& inv : invocations_) if (!inv.cancelled && inv.owner == &owner && inv.method == method && !inv.life.expired()) return true;
    return false;
}

void World::runInvokes() {
    size_t n = invocations_.size();
    for (size_t i = 0; i < n && i < invocations_.size(); ++i) {
        if (invocations_[i].cancelled || invocations_[i].life.expired()) { invocations_[i].cancelled = true; continue; }
        if (time_.time < invocations_[i].at) continue;
        // Owner and name are copied out, because the called method may add entries and move the
        // whole list.
        Component* owner = invocations_[i].owner;
        std::string method = invocations_[i].method;
        // Counted from the due time, not from now, so late frames cause no drift: due at 1.0 with
        // a repeat of 0.5 and run at 1.2, the next is at 1.5. It is set before the call, so a
        // method that cancels itself has the last word.
        if (invocations_[i].repeat > 0) invocations_[i].at += invocations_[i].repeat;
        else invocations_[i].cancelled = true;
        // An inactive object misses the call: a single one is used up, a repeating one keeps its
        // rhythm.
        if (owner->gameObject().activeInHierarchy() && !owner->gameObject().destroyQueued_) owner->call(method);
    }
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

} // namespace engine
