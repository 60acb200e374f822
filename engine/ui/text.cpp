/*
 * Registers the text label and its data fields; it draws nothing itself, as the UI system copies
 * the fields into a draw item for each frame.
 */
#include "engine/ui/text.h"

#include "engine/scene/registry.h"
#include "engine/ui/ui_system.h"

namespace engine {

ENGINE_COMPONENT(Text)
[[maybe_unused]] static const bool uiLinked = UiSystem::registerOnce();

Text::~Text() = default;

void Text::describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
     .field("fontSize", &Text::fontSize)
     .field("color", &Text::color)
     .field("alignment", &Text::alignment)
     .field("bold", &Text::bold);
}

} // namespace engine
