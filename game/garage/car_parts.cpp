/*
 * Shows or hides the models of a tuning part, paints them in the car's colour and fixes them to
 * the car. OnBtnPart takes the models from the part's own slots or, for wheels, by number from the
 * shared WheelsStore, and passes each to EnablePart, which switches, paints and attaches it. A
 * wheel part therefore finds nothing until a store has awoken.
 */
#include "game/garage/car_parts.h"

#include "engine/render/mesh_renderer.h"
#include "engine/scene/registry.h"
#include "engine/scene/world.h"
#include "game/garage/color_setting.h"

namespace game {

namespace {
const bool kCategoryNamesRegistered = [] {
    engine::registerEnumNames<CarPartCategories>({"BumperFront", "Bonnet", "Wheels", "BumperRear", "LowRider"});
    return true;
}();
constexpr size_t kWheelSlots = 4;
} // namespace

void CommonPart::describe(engine::TypeBuilder<CommonPart>& t) {
    (void)kCategoryNamesRegistered;
    t.field("carPartCategoryName", &CommonPart::carPartCategoryName)
        .field("carPartIndex", &CommonPart::carPartIndex)
        .field("tuneLocked", &CommonPart::tuneLocked)
        .field("tunePrice", &CommonPart::tunePrice);
}

void CarPartCategory::describe(engine::TypeBuilder<CarPartCategory>& t) {
    t.field("carPartCategoryName", &CarPartCategory::carPartCategoryName)
        .field("carPartCategoryIndex", &CarPartCategory::carPartCategoryIndex)
        .field("parts", &CarPartCategory::parts);
}

engine::Ref<WheelsStore> WheelsStore::Instance;

// The store that awakes last becomes the shared one, replacing an earlier one.
void WheelsStore::awake() { Instance.reset(this); }

void WheelsStore::onDestroy() {
    // A store that has been replaced must not clear its successor's entry.
    if (Instance.get() == this) Instance.reset();
}

void WheelsStore::describe(engine::TypeBuilder<WheelsStore>& t) { t.field("wheels", &WheelsStore::wheels); }

// Parts naming the same store wheel share one model, so deselect the old part before selecting the
// new one; the other way round leaves that wheel hidden.
void OriginalPart::OnBtnPart(bool selected) {
    if (isWheel) {
        // Wheel slots are rebuilt on each call and filled only on selection, so a deselected wheel
        // part holds no models.
        originalPart.assign(kWheelSlots, {});
        WheelsStore* store = WheelsStore::Instance.get();
        for (size_t n = 0; n < partNumInStore.size() && n < kWheelSlots; ++n) {
            const int i = partNumInStore[n];
            // A missing store, a bad number or an empty entry skips that position only: with five
            // wheels in the store, {2, 9} fills slot 0 and leaves slot 1 empty.
            engine::Transform* model = store && i >= 0 && i < int(store->wheels.size()) ? store->wheels[size_t(i)].get() : nullptr;
            if (model) EnablePart(*model, selected, n);
        }
        return;
    }
    for (size_t n = 0; n < originalPart.size(); ++n)
        if (engine::Transform* model = originalPart[n].get()) EnablePart(*model, selected, n);
}

void OriginalPart::EnablePart(engine::Transform& model, bool selected, size_t n) {
    model.gameObject().setActive(selected);
    if (selected) {
        PaintDetail(model.gameObject());
        // The slot must be filled before Attachment, which reads the model from it.
        originalPart[n].reset(&model);
        Attachment(n);
    }
    // Only direct children are switched and painted; deeper ones keep their own active flag and
    // colour.
    for (engine::Transform* child : model.children()) {
        child->gameObject().setActive(selected);
        if (selected) PaintDetail(child->gameObject());
    }
}

void OriginalPart::PaintDetail(engine::GameObject& prt) {
    ColorSetting* paint = colorSetting.get();
    if (!colorable || !paint) return;
    auto* renderer = prt.getComponent<engine::MeshRenderer>();
    if (!renderer || !renderer->currentMaterial().texture.empty()) return;  // textured models keep their look
    renderer->material().color = paint->carColor;
}

// A model on an attachment point is parented to it in the garage as well as in the race: the
// garage's car turns on its podium, and a borrowed wheel left behind in the world would stand
// still beside the turning car.
void OriginalPart::Attachment(size_t i) {
    // Points may be fewer than models: with two points, models 2 and 3 stay where they are.
    if (i >= attachmentPoint.size() || !attachmentPoint[i] || !originalPart[i]) return;
    engine::Transform& point = *attachmentPoint[i];
    engine::Transform& model = *originalPart[i];
    model.setParent(&point, true);
    // Placed after the parenting, so the model ends up exactly on the point wherever it stood
    // before.
    model.setPosition(point.position());
    model.setRotation(point.rotation());
    if (!dontScaledToAttachPoint) model.setLocalScale(point.localScale());
}

void OriginalPart::PaintDetails() {
    // Hidden models can be skipped because EnablePart paints them with the current colour when
    // they are next selected.
    for (auto& slot : originalPart)
        if (engine::Transform* model = slot.get(); model && model->gameObject().activeInHierarchy())
            PaintDetail(model->gameObject());
}

void OriginalPart::describe(engine::TypeBuilder<OriginalPart>& t) {
    t.field("isWheel", &OriginalPart::isWheel)
        .field("partNumInStore", &OriginalPart::partNumInStore)
        .field("originalPart", &OriginalPart::originalPart)
        .field("colorSetting", &OriginalPart::colorSetting)
        .field("colorable", &OriginalPart::colorable)
        .field("dontScaledToAttachPoint", &OriginalPart::dontScaledToAttachPoint)
        .field("attachmentPoint", &OriginalPart::attachmentPoint)
        .method("OnBtnPart", &OriginalPart::OnBtnPart)
        .method("PaintDetails", &OriginalPart::PaintDetails);
}

ENGINE_COMPONENT(CommonPart)
ENGINE_COMPONENT(CarPartCategory)
ENGINE_COMPONENT(WheelsStore)
ENGINE_COMPONENT(OriginalPart)

} // namespace game
