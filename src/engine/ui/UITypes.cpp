/*
 * Binds the names used in templates to the members of the UI components, and registers the
 * component types under their own names. Each Fields method builds its table once, in a
 * function-local static on the first call, and returns a reference that stays valid afterwards.
 * Add binds a data member directly, while AddProperty goes through a getter and a setter where a
 * write has to do more than store. Entry order matters where one setter reads what another has
 * stored. Derived types take in the table of their base with Inherit, so a shared field is listed
 * once.
 */
#include "engine/ui/UITypes.h"

#include "engine/graphics/Camera.h"
#include "engine/render/Texture.h"
#include "engine/templates/LayerFields.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PersistentCallFields.h"
#include "engine/ui/Physics2DRaycaster.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RoundCornerRawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Reads and writes the four margins as an object with named members. The specialization has to be
// declared ahead of the grid group's table below, because a template must be specialized before
// the first use that would instantiate it.
template <>
struct FieldCodec<GridLayoutGroup::Padding> {
    using P = GridLayoutGroup::Padding;
    static void Write(const P& v, Json& out) {
        out = {{"left", v.left}, {"right", v.right}, {"top", v.top}, {"bottom", v.bottom}};
    }
    // Margins missing from the object keep the value they had, and unknown names are ignored. With
    // left 1, right 2, top 3, bottom 4 and the input {"top": 10}, the result is 1, 2, 10, 4.
    static bool Read(const Json& in, P& v) {
        if (!in.is_object()) return false;
        // Work on a copy, so that a margin of the wrong type leaves v untouched even when earlier
        // ones were read.
        P next = v;
        // The first entry spells out std::pair so that the type of the list can be deduced; the
        // braces after it then convert to the same type.
        for (auto [name, target] : {std::pair{"left", &next.left}, {"right", &next.right}, {"top", &next.top}, {"bottom", &next.bottom}}) {
            auto it = in.find(name);
            if (it != in.end() && !FieldCodec<int>::Read(*it, *target)) return false;
        }
        v = next;
        return true;
    }
};


// Anchors and size go before the pivot and position, so the position is measured against the
// rectangle the template describes.
const FieldTable& RectTransform::Fields() {
    using R = RectTransform;
    // Every entry uses a setter, so values from a template take the same path as calls from code.
    static const FieldTable t = FieldTable::Of<R>()
                                    .AddProperty("anchorMin", &R::anchorMin, &R::SetAnchorMin)
                                    .AddProperty("anchorMax", &R::anchorMax, &R::SetAnchorMax)
                                    .AddProperty("sizeDelta", &R::sizeDelta, &R::SetSizeDelta)
                                    .AddProperty("pivot", &R::pivot, &R::SetPivot)
                                    .AddProperty("anchoredPosition", &R::anchoredPosition, &R::SetAnchoredPosition);
    return t;
}

// The render mode and the camera work together: UISystem leaves a ScreenSpaceCamera canvas out of
// the camera pass while it has no camera, so a template for that mode needs both.
const FieldTable& Canvas::Fields() {
    using C = Canvas;
    // The camera travels as a ComponentHandle, which lets the table treat it like the other
    // component links, while the canvas itself takes a raw pointer. A handle that no longer
    // resolves reaches the setter as null.
    static const FieldTable t =
        FieldTable::Of<C>()
            .Add("renderMode", &C::renderMode)
            .AddProperty(
                "worldCamera", [](const C& c) { return ComponentHandle<Camera>(c.worldCameraComponent()); },
                [](C& c, ComponentHandle<Camera> camera) { c.SetWorldCameraComponent(camera.Get()); })
            .Add("planeDistance", &C::planeDistance)
            .Add("pixelPerfect", &C::pixelPerfect)
            .Add("overrideSorting", &C::overrideSorting)
            .Add("referencePixelsPerUnit", &C::referencePixelsPerUnit)
            .AddProperty("sortingLayer", &C::sortingLayerName, &C::SetSortingLayerName)
            .AddProperty("sortingOrder", &C::sortingOrder, &C::SetSortingOrder);
    return t;
}

// These are plain stores, so the entries can be in any order and nothing is rescaled while they
// are written. Canvas has a referencePixelsPerUnit of its own; the two entries share a name but
// fill separate members.
const FieldTable& CanvasScaler::Fields() {
    using S = CanvasScaler;
    static const FieldTable t = FieldTable::Of<S>()
                                    .Add("uiScaleMode", &S::uiScaleMode)
                                    .Add("scaleFactor", &S::scaleFactor)
                                    .Add("referenceResolution", &S::referenceResolution)
                                    .Add("screenMatchMode", &S::screenMatchMode)
                                    .Add("matchWidthOrHeight", &S::matchWidthOrHeight)
                                    .Add("referencePixelsPerUnit", &S::referencePixelsPerUnit);
    return t;
}

// The interactable flag here is separate from the one in Selectable. A widget reacts only when
// both its own flag and CanvasGroup::InteractableFor agree, so setting one to true does not
// override the other.
const FieldTable& CanvasGroup::Fields() {
    using G = CanvasGroup;
    static const FieldTable t = FieldTable::Of<G>()
                                    .Add("alpha", &G::alpha)
                                    .Add("interactable", &G::interactable)
                                    .Add("blocksRaycasts", &G::blocksRaycasts)
                                    .Add("ignoreParentGroups", &G::ignoreParentGroups);
    return t;
}

const FieldTable& GraphicRaycaster::Fields() {
    static const FieldTable t =
        FieldTable::Of<GraphicRaycaster>().Add("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    return t;
}

const FieldTable& Physics2DRaycaster::Fields() {
    // The mask is passed as LayerBits, so its codec is chosen by that type and not by the type of
    // the member. The getter wraps the bits and the setter unwraps them unchanged.
    static const FieldTable t = FieldTable::Of<Physics2DRaycaster>().AddProperty(
        "eventMask", [](const Physics2DRaycaster& r) { return LayerBits{r.eventMask}; },
        [](Physics2DRaycaster& r, LayerBits mask) { r.eventMask = mask.bits; });
    return t;
}

const FieldTable& EventSystem::Fields() {
    static const FieldTable t = FieldTable::Of<EventSystem>().Add("pixelDragThreshold", &EventSystem::pixelDragThreshold);
    return t;
}

// Image, RawImage and Text inherit this table, and RoundCornerRawImage gets it through RawImage,
// so an entry added here appears in all four. A name already used by one of them would clash.
// Graphic itself is not registered below; it only supplies fields.
const FieldTable& Graphic::Fields() {
    using G = Graphic;
    static const FieldTable t = FieldTable::Of<G>()
                                    .Add("color", &G::color)
                                    .Add("raycastTarget", &G::raycastTarget)
                                    .Add("material", &G::material);
    return t;
}

// Only the fill amount goes through a setter; the other entries write their members directly. A
// new entry needs AddProperty if its member gains a setter with side effects, since Add would
// bypass it.
const FieldTable& Image::Fields() {
    using I = Image;
    static const FieldTable t = FieldTable::Of<I>()
                                    .Inherit<Graphic>()
                                    .Add("sprite", &I::sprite)
                                    .Add("type", &I::type)
                                    .Add("preserveAspect", &I::preserveAspect)
                                    .Add("fillMethod", &I::fillMethod)
                                    .Add("fillOrigin", &I::fillOrigin)
                                    .Add("fillClockwise", &I::fillClockwise)
                                    .AddProperty("fillAmount", &I::fillAmount, &I::SetFillAmount)
                                    .Add("pixelsPerUnitMultiplier", &I::pixelsPerUnitMultiplier);
    return t;
}

const FieldTable& RawImage::Fields() {
    using R = RawImage;
    static const FieldTable t =
        FieldTable::Of<R>().Inherit<Graphic>().Add("texture", &R::texture).Add("uvRect", &R::uvRect);
    return t;
}

// Inheriting from RawImage already brings in the Graphic fields, so Graphic is not named again.
// Radius and TriangleNum keep the capitals of their members, and templates have to spell them that
// way.
const FieldTable& RoundCornerRawImage::Fields() {
    using R = RoundCornerRawImage;
    // roundedCorners is read straight from the member by a lambda, but written through
    // SetRoundedCorners, so loading runs the same code as a change at run time.
    static const FieldTable t = FieldTable::Of<R>()
                                    .Inherit<RawImage>()
                                    .Add("Radius", &R::Radius)
                                    .Add("TriangleNum", &R::TriangleNum)
                                    .AddProperty(
                                        "roundedCorners", [](const R& r) { return r.roundedCorners; },
                                        &R::SetRoundedCorners)
                                    .Add("cornerRadii", &R::cornerRadii)
                                    .Add("inset", &R::inset);
    return t;
}

// Plain stores are enough here because PopulateDraw compares all of these settings with the kept
// layout before drawing. A new field that affects layout must also be added to Text::Settings and
// Layout::Matches, or a change to it would leave the old quads on screen. A font left null is
// replaced by the default at draw time.
const FieldTable& Text::Fields() {
    using T = Text;
    static const FieldTable t = FieldTable::Of<T>()
                                    .Inherit<Graphic>()
                                    .Add("text", &T::text)
                                    .Add("font", &T::font)
                                    .Add("fontSize", &T::fontSize)
                                    .Add("bold", &T::bold)
                                    .Add("alignment", &T::alignment)
                                    .Add("supportRichText", &T::supportRichText)
                                    .Add("horizontalOverflow", &T::horizontalOverflow)
                                    .Add("verticalOverflow", &T::verticalOverflow)
                                    .Add("lineSpacing", &T::lineSpacing)
                                    .Add("resizeTextForBestFit", &T::resizeTextForBestFit)
                                    .Add("resizeTextMinSize", &T::resizeTextMinSize)
                                    .Add("resizeTextMaxSize", &T::resizeTextMaxSize);
    return t;
}

// Press and hover are run-time state and stay out of the table. Button, Toggle, Slider and
// InputField inherit this entry.
const FieldTable& Selectable::Fields() {
    static const FieldTable t = FieldTable::Of<Selectable>().Add("interactable", &Selectable::interactable);
    return t;
}

const FieldTable& Button::Fields() {
    // The property covers the calls set up in content, which UIEvent runs ahead of listeners added
    // from code. Those listeners are not part of the table.
    static const FieldTable t = FieldTable::Of<Button>().Inherit<Selectable>().AddProperty(
        "onClick", CallsOf(&Button::onClick), SetCallsOf(&Button::onClick));
    return t;
}

// Values from content are the starting state: setting them raises no change events.
const FieldTable& Toggle::Fields() {
    using T = Toggle;
    // The graphic comes before isOn because SetIsOnWithoutNotify shows the state on it at once; in
    // the other order the handle would still be unset at that point. A toggle starts as on, so a
    // template without isOn leaves it on.
    static const FieldTable t = FieldTable::Of<T>()
                                    .Inherit<Selectable>()
                                    .Add("graphic", &T::graphic)
                                    .AddProperty("isOn", &T::isOn, &T::SetIsOnWithoutNotify)
                                    .AddProperty("onValueChanged", CallsOf(&T::onValueChanged), SetCallsOf(&T::onValueChanged));
    return t;
}

const FieldTable& Slider::Fields() {
    using S = Slider;
    // The range and wholeNumbers come before the value, which is clamped and rounded as it is set.
    // With min 10, max 20 and value 15, the default 0 becomes 1 after the minimum (the range is
    // then 1 to 10), 10 after the maximum, and finally 15. Setting the value first would clamp 15
    // to 1 against the default range, and the slider would end at 10. The rects and the direction
    // come first so that each of these steps updates the right anchors.
    static const FieldTable t = FieldTable::Of<S>()
                                    .Inherit<Selectable>()
                                    .Add("fillRect", &S::fillRect)
                                    .Add("handleRect", &S::handleRect)
                                    .Add("direction", &S::direction)
                                    .AddProperty("minValue", &S::minValue, &S::SetMinValue)
                                    .AddProperty("maxValue", &S::maxValue, &S::SetMaxValue)
                                    .Add("wholeNumbers", &S::wholeNumbers)
                                    .AddProperty("value", &S::value, &S::SetValueWithoutNotify)
                                    .AddProperty("onValueChanged", CallsOf(&S::onValueChanged), SetCallsOf(&S::onValueChanged));
    return t;
}

// Only settings and links are listed. Velocity, drag state and scroll position belong to the
// running view, so a template cannot preset them here.
const FieldTable& ScrollRect::Fields() {
    using S = ScrollRect;
    static const FieldTable t = FieldTable::Of<S>()
                                    .Add("content", &S::content)
                                    .Add("viewport", &S::viewport)
                                    .Add("horizontal", &S::horizontal)
                                    .Add("vertical", &S::vertical)
                                    .Add("movementType", &S::movementType)
                                    .Add("elasticity", &S::elasticity)
                                    .Add("inertia", &S::inertia)
                                    .Add("decelerationRate", &S::decelerationRate)
                                    .Add("scrollSensitivity", &S::scrollSensitivity)
                                    .AddProperty("onValueChanged", CallsOf(&S::onValueChanged), SetCallsOf(&S::onValueChanged));
    return t;
}

const FieldTable& Mask::Fields() {
    static const FieldTable t = FieldTable::Of<Mask>().Add("showMaskGraphic", &Mask::showMaskGraphic);
    return t;
}

// Padding uses the codec at the top, so a template may give just some of the margins. The entries
// are plain stores: UISystem runs the layout of enabled groups in every Input stage, which picks
// up changed values without a setter.
const FieldTable& GridLayoutGroup::Fields() {
    using G = GridLayoutGroup;
    static const FieldTable t = FieldTable::Of<G>()
                                    .Add("padding", &G::padding)
                                    .Add("cellSize", &G::cellSize)
                                    .Add("spacing", &G::spacing)
                                    .Add("startCorner", &G::startCorner)
                                    .Add("startAxis", &G::startAxis)
                                    .Add("childAlignment", &G::childAlignment)
                                    .Add("constraint", &G::constraint)
                                    .Add("constraintCount", &G::constraintCount);
    return t;
}

// Each axis has its own mode, so a template can fit one and leave the other at its default.
const FieldTable& ContentSizeFitter::Fields() {
    using F = ContentSizeFitter;
    static const FieldTable t =
        FieldTable::Of<F>().Add("horizontalFit", &F::horizontalFit).Add("verticalFit", &F::verticalFit);
    return t;
}

const FieldTable& InputField::Fields() {
    using F = InputField;
    // The linked components, content type and character limit come before the text, so they are in
    // place when SetTextWithoutNotify runs. The onSelect entry is the event's list of calls, not
    // the OnSelect handler inherited from Selectable.
    static const FieldTable t = FieldTable::Of<F>()
                                    .Inherit<Selectable>()
                                    .Add("textComponent", &F::textComponent)
                                    .Add("placeholder", &F::placeholder)
                                    .Add("contentType", &F::contentType)
                                    .Add("lineType", &F::lineType)
                                    .Add("characterLimit", &F::characterLimit)
                                    .Add("readOnly", &F::readOnly)
                                    .Add("caretBlinkRate", &F::caretBlinkRate)
                                    .Add("caretWidth", &F::caretWidth)
                                    .Add("caretColor", &F::caretColor)
                                    .AddProperty("text", &F::text, &F::SetTextWithoutNotify)
                                    .AddProperty("onValueChanged", CallsOf(&F::onValueChanged), SetCallsOf(&F::onValueChanged))
                                    .AddProperty("onEndEdit", CallsOf(&F::onEndEdit), SetCallsOf(&F::onEndEdit))
                                    .AddProperty("onSelect", CallsOf(&F::onSelect), SetCallsOf(&F::onSelect));
    return t;
}

// Links each name to a C++ type, and has to run before a template naming one of them is loaded.
// The strings are independent of the class names: renaming a class leaves templates working, while
// changing a string breaks those that use it. A new component needs a line here as well as its
// table. Graphic and Selectable are left out, as they serve only as bases for the tables above.
void RegisterUITypes() {
    ComponentTypes::Register<RectTransform>("RectTransform");
    ComponentTypes::Register<Canvas>("Canvas");
    ComponentTypes::Register<CanvasScaler>("CanvasScaler");
    ComponentTypes::Register<CanvasGroup>("CanvasGroup");
    ComponentTypes::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentTypes::Register<Physics2DRaycaster>("Physics2DRaycaster");
    ComponentTypes::Register<EventSystem>("EventSystem");
    ComponentTypes::Register<Image>("Image");
    ComponentTypes::Register<RawImage>("RawImage");
    ComponentTypes::Register<RoundCornerRawImage>("RoundCornerRawImage");
    ComponentTypes::Register<Text>("Text");
    ComponentTypes::Register<Button>("Button");
    ComponentTypes::Register<Toggle>("Toggle");
    ComponentTypes::Register<Slider>("Slider");
    ComponentTypes::Register<ScrollRect>("ScrollRect");
    ComponentTypes::Register<Mask>("Mask");
    ComponentTypes::Register<RectMask2D>("RectMask2D");
    ComponentTypes::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentTypes::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentTypes::Register<InputField>("InputField");
}

} // namespace engine
