/*
 * Compares the state of both storage paths, files and preferences, with the notice's visibility on
 * start and on every update, and switches the notice when they disagree.
 */
#include "game/progress/save_notice.h"

#include "engine/scene/registry.h"
#include "engine/storage/prefs.h"
#include "engine/storage/saving.h"

namespace game {

void SaveNotice::start() { Refresh(); }

void SaveNotice::update() { Refresh(); }

void SaveNotice::Refresh() {
    engine::GameObject* go = notice.get();
    if (!go) return;
    // Either path failing is enough to show the notice.
    const bool failing = !engine::saving::saving() || !engine::Prefs::notSavingReason().empty();
    // Switches only on a change, so the per-frame call normally does nothing.
    if (go->activeSelf() != failing) go->setActive(failing);
}

void SaveNotice::describe(engine::TypeBuilder<SaveNotice>& t) { t.field("notice", &SaveNotice::notice); }

ENGINE_COMPONENT(SaveNotice)

} // namespace game
