/*
 * Keeps the corner radius as a field and pushes it into the image on Awake and on SetRadius. A
 * direct write to the field after Awake does not reach the image until one of them runs.
 */
#include "panels/promotion/RoundScript.h"

#include "engine/json/FieldReflection.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RoundCornerRawImage.h"

const engine::FieldTable& _RoundScript::Fields() {
    static const engine::FieldTable table = engine::FieldTable::Of<_RoundScript>().Add("radius", &_RoundScript::radius);
    return table;
}

engine::RoundCornerRawImage* _RoundScript::image() {
    engine::RoundCornerRawImage* found = gameObject()->GetComponent<engine::RoundCornerRawImage>();
    return found != nullptr ? found : gameObject()->AddComponent<engine::RoundCornerRawImage>();
}

void _RoundScript::Awake() { image()->SetUniformRadius(radius); }

void _RoundScript::SetRadius(float value) {
    radius = value;
    image()->SetUniformRadius(value);
}
