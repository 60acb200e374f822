#pragma once
// The grey-tone full-screen image effect: while enabled on a camera's object, that camera's
// picture is drawn in grey tones. Can be added at run time (the retro mode adds it).
#include "engine/scene/component.h"

#include <string>

namespace engine {

class GreyscaleEffect : public Component {
public:
    std::string shader = "greyscale";   // the effect's name in data; there is one built-in effect

    ~GreyscaleEffect() override;
    static void describe(TypeBuilder<GreyscaleEffect>& t);
};

} // namespace engine
