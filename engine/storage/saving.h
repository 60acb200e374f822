#pragma once
// Whether this run's progress reaches the data folder. A data folder that is read-only, on a
// full disk or unreachable does not stop the game: it plays on, says so once in the log, and
// the menu shows a small notice. Nothing already stored is touched.
#include <string>

namespace engine::saving {

// Why progress cannot be saved in this run; empty while it can.
std::string notSavingReason();
inline bool saving() { return notSavingReason().empty(); }

// Records that something could not be saved. The first reason of a run is kept and logged
// ("progress cannot be saved in this run: ..."), later ones only kept quiet. `alreadyLogged`
// for a reason its caller has just told the player about in its own words.
void report(const std::string& why, bool alreadyLogged = false);

// Tries a small write in `dir` (a file written atomically, then removed): a folder that is
// read-only or on a full disk is found at start-up, before the player earns anything.
// False (reported) when it fails.
bool probe(const std::string& dir);

// A new data folder (files::setDataDir) or a test starts with saving possible.
void reset();

} // namespace engine::saving
