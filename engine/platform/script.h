#pragma once
// Player scripts: a text file of steps that plays the game through its real input path
// (pointer events hit-tested by the UI and the physics ray, keys into the input state).
//
// One step a line; `#` starts a comment (outside a quoted text); blank lines are skipped.
//   wait S                      S seconds of real frame time (frames run while time stands still)
//   wait-scene NAME [S]         until NAME is loaded and has run a frame; fails after S s (10)
//   wait-active PATH [S]        until the object is active (a panel shown); fails after S s (10)
//   press METHOD [ARG]          tap the one pressable button bound to METHOD (and ARG)
//   tap X Y                     pointer down and up at a point of the 1280×720 reference canvas
//   drag TARGET DX DY S         press on a button's METHOD or on an object with a collider,
//                               move by DX, DY canvas points over S seconds, release
//   key NAME / hold NAME S      press and release a key, or hold it for S seconds
//   expect-scene NAME, expect-active PATH, expect-inactive PATH, expect-text PATH TEXT
//                               (an object without a text of its own: its shown child's, as
//                               in a localised pair)
//   expect-pref KEY VALUE       VALUE `absent` for no key
//   screenshot FILE             a PNG of the next presented frame
//   autopilot on|off
//   if-active PATH STEP         STEP only when the object is active as the step comes up (a
//                               player closes an ad that may or may not have come)
// Canvas points have their origin at the top-left corner, y down (as in a screenshot), on the
// 1280×720 reference canvas as the UI lays it into the window: stretched at 16:9, and at other
// shapes the reference rectangle in the middle of the extended canvas (where widgets anchored to
// the middle are; those anchored to an edge are best pressed by their METHOD).
// ARG and TEXT: an int, a float, true/false or a "quoted text" (\" and \\ inside); TEXT and
// VALUE may also be one bare word.
#include "engine/input/input_state.h"
#include "engine/scene/value.h"

#include <string>
#include <vector>

namespace engine {

struct ScriptStep {
    enum class Kind {
        Wait, WaitScene, WaitActive, Press, Tap, Drag, Key, Hold,
        ExpectScene, ExpectActive, ExpectInactive, ExpectText, ExpectPref,
        Screenshot, Autopilot,
    };
    Kind kind = Kind::Wait;
    int line = 0;
    std::string source;       // the line as written, trimmed (for messages)
    std::string name;         // scene, method, target, path, key name, pref key, file
    std::string text;         // expected text or pref value
    Value argument;           // press ARG
    bool on = false;          // autopilot on/off
    bool absent = false;      // expect-pref KEY absent
    Key key = Key::Count;
    float x = 0, y = 0;       // tap point or drag offset (canvas points)
    float seconds = 0;        // wait, hold, drag, wait-scene and wait-active timeout
    std::string onlyIfActive; // if-active PATH: the step is skipped unless PATH is active
};

struct Script {
    std::string file;         // as named in messages
    std::vector<ScriptStep> steps;
};

// Parses a whole script. False with `error` as "FILE:LINE: what is wrong" on the first bad line.
bool parseScript(const std::string& text, const std::string& file, Script& out, std::string& error);
// Reads and parses FILE; a file that cannot be read is an error too.
bool loadScript(const std::string& path, Script& out, std::string& error);

// The key a script names: the key map's names (Up, Down, Left, Right, Escape, C, Space, P) and
// the engine's own (Back, Camera, Fire, Pause). Key::Count when unknown.
Key scriptKey(const std::string& name);

} // namespace engine
