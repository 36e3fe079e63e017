/*
 * Fills a button's linked icon, label and click from a single call, skipping each part whose
 * argument is empty or whose linked component is gone, so a caller can change one part and leave
 * the others.
 */
#include "panels/IconTextButton.h"

#include "app_frame/I18N.h"
#include "engine/scene/GameObject.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/VessmarkMainExtensions.h"

const engine::FieldTable& IconTextButton::Fields() {
    using T = IconTextButton;
    static const engine::FieldTable t = engine::FieldTable::Of<T>().Add("btnName", &T::btnName).Add("icon", &T::icon);
    return t;
}

void IconTextButton::Set(std::shared_ptr<engine::Sprite> iconSprite, const std::string& nameKey,
                         std::function<void()> onClick, int fontSize) {
    if (iconSprite)
        if (engine::Image* image = icon.Get()) image->sprite = std::move(iconSprite);
    if (!nameKey.empty())
        if (engine::Text* label = btnName.Get()) {
            label->text = I18N::Get(nameKey);
            label->font = I18N::Font(true);
            if (fontSize != 0) label->fontSize = fontSize;
        }
    // An empty action leaves the present click as it is. The wrapper drops the object and event
    // arguments, which the action does not take.
    if (onClick)
        VessmarkMain::Extensions::OnUpClick(
            gameObject(), [onClick = std::move(onClick)](engine::GameObject*, engine::PointerEventData*) { onClick(); },
            true);
}
