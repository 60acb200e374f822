/*
 * Swaps the stored version code for this build's, loading before saving because the save
 * overwrites the old code.
 */
#include "game/progress/patches.h"

#include "engine/storage/prefs.h"
#include "game/progress/pref_keys.h"

namespace game {

void Patches::Start() {
    LoadVersionCode();
    SaveVersionCode();
}

void Patches::LoadVersionCode() { oldVersionCode = engine::Prefs::getInt(prefkeys::VersionCode, 0); }

void Patches::SaveVersionCode() { engine::Prefs::setInt(prefkeys::VersionCode, newVersionCode); }

} // namespace game
