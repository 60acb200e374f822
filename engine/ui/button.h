#pragma once
// A button: the Image on its object takes the button's tint (normal, pressed, disabled).
//
// Handlers are bound in data, as a message to a target object:
//   { "type": "Button", "target": "/MAIN", "method": "OnBtnPause" }
//   { "type": "Button", "target": "/MAIN", "method": "OnBtnPart", "argument": true }
// A click (press and release over the button) sends `method` with `argument` to every
// component of the target (a receiver is required). Pedal buttons use `downMethod` /
// `upMethod` (with their own arguments) when a pointer goes down on the button and when it
// lets go, wherever it has moved meanwhile; isPressed() is true in between, for code that
// reads the pedals every frame. A button that is hidden, disabled or made non-interactable
// while held lets go at once (its up message is sent), so no pedal stays stuck.
#include "engine/render/frame.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

#include <functional>
#include <string>

namespace engine {

class Button : public Component {
public:
    bool interactable = true;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Ref<GameObject> target;
    std::string method;
    Value argument;
    std::string downMethod;
    Value downArgument;
    std::string upMethod;
    Value upArgument;
    // Called on a click after the bound message (for handlers set up in code).
    std::function<void()> onClick;

    bool isPressed() const { return holders_ > 0; }
    // The tint the button's image takes now.
    Color tint() const;
    // Acts as if clicked (no press state).
    void click();

    void onDisable() override;
    static void describe(TypeBuilder<Button>& t);

private:
    friend class UiSystem;
    void press();
    void release(bool over);
    void send(const std::string& name, const Value& arg);
    int holders_ = 0;   // pointers holding it (two thumbs may share a pedal)
};

} // namespace engine
