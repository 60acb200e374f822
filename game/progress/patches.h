#pragma once
// Records which version of the game ran last, so a later version can tell an upgrade from a
// fresh install. No stored data is converted yet.
namespace game {

class Patches {
public:
    int newVersionCode = 0; // this build's version code (scene data)
    int oldVersionCode = 0; // the code found in the store, 0 on a fresh install

    // Before the first frame: read the old code, then store the new one.
    void Start();
    void LoadVersionCode();
    void SaveVersionCode();
};

} // namespace game
