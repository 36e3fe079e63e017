#pragma once

namespace engine {

// Makes the UI components templates can name known to ComponentTypes, by their type names
// ("RectTransform", "Canvas", "CanvasScaler", "CanvasGroup", "GraphicRaycaster",
// "Physics2DRaycaster", "EventSystem", "Image", "RawImage", "RoundCornerRawImage", "Text", "Button",
// "Toggle", "Slider", "ScrollRect", "Mask", "RectMask2D", "GridLayoutGroup", "ContentSizeFitter",
// "InputField"). A template gives an object a RectTransform by listing one among its components
// (before the others); widget events take their content-made calls as lists of
// {"target": component link, "method": name, "argument": value}. Calling again changes nothing;
// main thread.
void RegisterUITypes();

} // namespace engine
