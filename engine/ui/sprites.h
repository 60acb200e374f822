#pragma once
// Which sprites the UI holds. Images take and drop sprites here; a sprite nobody holds any more
// is unloaded: its name goes on a list that the drawing backend empties to free the texture
// (the next use loads it again). No GL here, so the headless runs keep the same books.
#include <string>
#include <vector>

namespace engine::sprites {

// Takes a hold on a sprite; the first hold checks that assets/<path>.png exists (logged when
// not: the image then draws the renderer's fallback colour). False when it does not.
bool acquire(const std::string& resourcePath);
void release(const std::string& resourcePath);
bool isLoaded(const std::string& resourcePath);
int holds(const std::string& resourcePath);
// The sprites unloaded since the last call, each once; one held again meanwhile is left out.
std::vector<std::string> takeUnloaded();

} // namespace engine::sprites
