// The template names of the foundation's components and the fields a template may set on them.
#include "foundation/FoundationTypes.h"

#include "engine/graphics/Camera.h"
#include "engine/json/FieldReflection.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/CanvasScaler.h"
#include "foundation/ColliderEventTriggerListener.h"
#include "foundation/DynamicAsset.h"
#include "foundation/DynamicAssetData.h"
#include "foundation/EventTriggerListener.h"
#include "foundation/FloatingGraphic.h"
#include "foundation/FocusInputFields.h"
#include "foundation/GameViewAnchor.h"
#include "foundation/GameViewLayerScalar.h"
#include "foundation/QuovaEventTriggerListener.h"
#include "foundation/SafeAreaWgui.h"
#include "foundation/SortLayerHelperScript.h"
#include "foundation/SpriteDrag.h"
#include "foundation/WguiEventDelegate.h"

// The table is a function-local static: built on the first call, once, and the same object is
// returned afterwards, so the reference stays valid for callers that keep it. The other Fields
// functions here work the same way.
const engine::FieldTable& SafeAreaWgui::Fields() {
    using T = SafeAreaWgui;
    // Each string is the key a template writes, and the member pointer says where the value goes.
    // The two are independent: renaming the C++ member leaves templates working as long as the
    // string stays, while changing the string cuts off templates that use the old key.
    static const engine::FieldTable t =
        engine::FieldTable::Of<T>().Add("Sim", &T::Sim).Add("ConformX", &T::ConformX).Add("ConformY", &T::ConformY);
    return t;
}

const engine::FieldTable& GameViewAnchor::Fields() {
    using T = GameViewAnchor;
    // The simulated phones' area arrays and the `_last` values are not listed, so this table gives
    // no way to set them: the arrays start from the header's defaults, and the `_last` values are
    // Refresh's own memory of what it last applied. The spelling "anchorPostion" is part of the
    // template format and has to be kept.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("ConformX", &T::ConformX)
                                            .Add("ConformY", &T::ConformY)
                                            .Add("followCamera", &T::followCamera)
                                            .Add("anchorPostion", &T::anchorPostion)
                                            .Add("Sim", &T::Sim);
    return t;
}

const engine::FieldTable& GameViewLayerScalar::Fields() {
    using T = GameViewLayerScalar;
    // Until this link is set, ApplyScale leaves the layer's scale alone and ReferenceCanvasWidth
    // answers 0. ApplyScale runs from Awake and Start only, so a link set after both needs an
    // explicit call to take effect.
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("referenceCanvas", &T::referenceCanvas);
    return t;
}

const engine::FieldTable& FloatingGraphic::Fields() {
    using T = FloatingGraphic;
    // `lastMousePos` is left out because it is drag state, and the four edge callbacks are not in
    // the table either, so listeners are attached from code. Start already snaps to an edge, so
    // the offset has to be set before then to count for the first placement.
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("offset", &T::offset);
    return t;
}

const engine::FieldTable& SortLayerHelperScript::Fields() {
    using T = SortLayerHelperScript;
    // The keys repeat the member names exactly; a template has to use the same spelling and case.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("autoSet", &T::autoSet)
                                            .Add("layerName", &T::layerName)
                                            .Add("layerValue", &T::layerValue);
    return t;
}

const engine::FieldTable& SpriteDrag::Fields() {
    using T = SpriteDrag;
    // One Add for each member a template can set. A new member of SpriteDrag stays out of reach of
    // this table until it gets its own entry here, and its C++ default then applies.
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("dragTarget", &T::dragTarget)
                                            .Add("rayCastCamera", &T::rayCastCamera)
                                            .Add("dragRayCastMask", &T::dragRayCastMask)
                                            .Add("dropRayCastMask", &T::dropRayCastMask)
                                            .Add("dragCheckWgui", &T::dragCheckWgui)
                                            .Add("dragIgnoreTop", &T::dragIgnoreTop)
                                            .Add("dropIgnoreBottom", &T::dropIgnoreBottom)
                                            .Add("isDragOriginPoint", &T::isDragOriginPoint)
                                            .Add("dragOffset", &T::dragOffset)
                                            .Add("dragOffsetZ", &T::dragOffsetZ)
                                            .Add("dragChangeScale", &T::dragChangeScale)
                                            .Add("dragChangeRotate", &T::dragChangeRotate)
                                            .Add("dragSortLayerName", &T::dragSortLayerName)
                                            .Add("dragChangeOrder", &T::dragChangeOrder)
                                            .Add("triggerPos", &T::triggerPos)
                                            .Add("triggerType", &T::triggerType)
                                            .Add("triggerRadius", &T::triggerRadius)
                                            .Add("triggerRange", &T::triggerRange)
                                            .Add("sendHoverEvent", &T::sendHoverEvent)
                                            .Add("onHoverMethodName", &T::onHoverMethodName)
                                            .Add("onHoverOutMethodName", &T::onHoverOutMethodName)
                                            .Add("onDropMethodName", &T::onDropMethodName)
                                            .Add("releaseAutoBack", &T::releaseAutoBack)
                                            .Add("backEffect", &T::backEffect)
                                            .Add("backDuring", &T::backDuring)
                                            .Add("tweenEase", &T::tweenEase);
    return t;
}

// Each Register call ties a template's type name to a C++ class. As with field keys, the string is
// what templates depend on, so a class can be renamed freely while its string stays the same. A
// new component needs a line here before templates can name it.
void RegisterFoundationTypes() {
    using engine::ComponentTypes;
    // Goes ahead of the component names, so the loader is already in place when DynamicAsset
    // becomes nameable at the end.
    DynamicAssetData::RegisterResourceLoader();
    ComponentTypes::Register<SafeAreaWgui>("SafeAreaWgui");
    ComponentTypes::Register<GameViewAnchor>("GameViewAnchor");
    ComponentTypes::Register<GameViewLayerScalar>("GameViewLayerScalar");
    ComponentTypes::Register<FloatingGraphic>("FloatingGraphic");
    ComponentTypes::Register<SortLayerHelperScript>("SortLayerHelperScript");
    // This component has no field table: Start finds its input field on the same object, so a
    // template has nothing to set.
    ComponentTypes::Register<FocusInputFields>("FocusInputFields");
    ComponentTypes::Register<SpriteDrag>("SpriteDrag");
    ComponentTypes::Register<WguiEventDelegate>("WguiEventDelegate");
    ComponentTypes::Register<EventTriggerListener>("EventTriggerListener");
    // Two different classes are called EventTriggerListener. The namespace, written with dots,
    // keeps this one's template name apart from the global class registered just above; with the
    // short name for both they would collide.
    ComponentTypes::Register<Quova::MODULE::EventTriggerListener>("Quova.MODULE.EventTriggerListener");
    ComponentTypes::Register<ColliderEventTriggerListener>("ColliderEventTriggerListener");
    ComponentTypes::Register<DynamicAsset>("DynamicAsset");
}
