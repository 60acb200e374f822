/*
 * Turns pointer holds into messages to a target. The UI system calls press and release, and
 * holders_ counts the pointers down: the step from 0 to 1 sends the down message, the step back to
 * 0 sends the up message and may then click.
 */
#include "engine/ui/button.h"

#include "engine/core/log.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_COMPONENT(Button)
[[maybe_unused]] static const bool uiLinked = UiSystem::registerOnce();

Color Button::tint() const {
    if (!interactable) return disabledColor;
    return holders_ > 0 ? pressedColor : normalColor;
}

void Button::send(const std::string& name, const Value& arg) {
    if (name.empty()) return;
    GameObject* t = target.get();
    if (!t) {
        log::warning("UI", "button " + gameObject().path() + " has no target for " + name);
        return;
    }
    t->sendMessage(name, arg, SendOptions::RequireReceiver);
}

void Button::press() {
    if (holders_++ == 0) send(downMethod, downArgument);
}

void Button::release(bool over) {
    // After onDisable has zeroed the count, the late release of a pointer ends here and the up
    // message is not sent twice.
    if (holders_ <= 0) return;
    // With two thumbs down the count goes 2, 1, 0: the first to lift sends nothing, the last
    // decides with its own `over` whether this is a click.
    if (--holders_ > 0) return;
    send(upMethod, upArgument);
    // Read after the up message, whose handler may have disabled the button; no click follows
    // then.
    if (over && interactable && isActiveAndEnabled()) click();
}

void Button::click() {
    // The handler may destroy or hide this button; keep what the call needs first.
    Ref<Button> self(this);
    send(method, argument);
    if (self && onClick) onClick();
}

void Button::onDisable() {
    // A pedal hidden under a thumb must not stay down.
    if (holders_ > 0) {
        // Zeroed before the send, so isPressed() is already false when the up handler runs.
        holders_ = 0;
        send(upMethod, upArgument);
    }
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable)
     .field("normalColor", &Button::normalColor)
     .field("pressedColor", &Button::pressedColor)
     .field("disabledColor", &Button::disabledColor)
     .field("target", &Button::target)
     .field("method", &Button::method)
     .field("argument", &Button::argument)
     .field("downMethod", &Button::downMethod)
     .field("downArgument", &Button::downArgument)
     .field("upMethod", &Button::upMethod)
     .field("upArgument", &Button::upArgument);
}

} // namespace engine
