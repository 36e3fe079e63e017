#pragma once
// Makes the foundation's components nameable in object templates and scene documents. Call once at
// start-up, before the first template that uses them. Main thread.

// Registers "SafeAreaWgui", "GameViewAnchor", "GameViewLayerScalar", "FloatingGraphic",
// "SortLayerHelperScript", "FocusInputFields", "SpriteDrag", "WguiEventDelegate",
// "EventTriggerListener", "Quova.MODULE.EventTriggerListener" and "ColliderEventTriggerListener".
void RegisterFoundationTypes();
