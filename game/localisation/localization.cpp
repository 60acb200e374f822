/*
 * Shows one member of an English and Russian pair according to Localizator::Current. LoadLang does
 * the choosing; it is reached from start, from a coroutine one frame after activation, or from
 * Localizator::ChangeLang.
 */
#include "game/localisation/localization.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/scene/transform.h"

namespace game {

namespace {
// Puts each parent's name in front, so the path reads from the root down to the object.
std::string pathOf(const engine::GameObject& o) {
    std::string path = o.name();
    for (const engine::Transform* t = o.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

void show(const engine::Ref<engine::GameObject>& member, bool shown) {
    if (engine::GameObject* o = member.get()) o->setActive(shown);
}
} // namespace

void Localization::start() {
    if (loadImmediatly) LoadLang();
}

void Localization::onEnable() {
    // `init` becomes true only with loadOnce, so other pairs go through the hiding and the wait on
    // every activation.
    if (init || loadImmediatly) return;
    show(en, false);
    show(ru, false);
    startCoroutine(ApplyNextFrame());
}

engine::Task Localization::ApplyNextFrame() {
    co_await engine::NextFrame{};
    LoadLang();
}

void Localization::LoadLang() {
    if (!Localizator::Instance && !missingLogged_)
        engine::log::warning("LANG", pathOf(gameObject()) + ": no Localizator; showing English");
    curLang = Localizator::Current();
    const bool ru_ = curLang == Lang::Ru;
    // A missing member: the one that exists is shown, whatever the language.
    const bool haveEn = bool(en), haveRu = bool(ru);
    if ((!haveEn || !haveRu) && !missingLogged_)
        engine::log::warning("LANG", pathOf(gameObject()) + ": the pair has no " + (haveEn ? "ru" : "en") + " member");
    // One flag covers both warnings and is set after both tests, so the first call can log each of
    // them and later calls log neither.
    if (!haveEn || !haveRu || !Localizator::Instance) missingLogged_ = true;
    // With both members, exactly one is shown. With only `en` and Russian chosen, !haveRu still
    // shows `en`; with neither, both calls do nothing.
    show(en, haveEn && (!ru_ || !haveRu));
    show(ru, haveRu && (ru_ || !haveEn));
    if (loadOnce) init = true;
}

void Localization::describe(engine::TypeBuilder<Localization>& t) {
    t.field("loadImmediatly", &Localization::loadImmediatly)
     .field("loadOnce", &Localization::loadOnce)
     .field("en", &Localization::en)
     .field("ru", &Localization::ru)
     .method("LoadLang", &Localization::LoadLang);
}

ENGINE_COMPONENT(Localization)

} // namespace game
