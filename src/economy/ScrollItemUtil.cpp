/*
 * Keeps what one bar cell should look like and draws it on the parts of its template. Most setters
 * only store names, paths and flags; doFreshIcon draws icon and background from them, and doFresh
 * draws the lock badge from the state, so a change stays invisible until the matching call. Start
 * makes both calls for the first draw. Awake takes the background's name and scale from the
 * template, and setBgIcon and setBgScale replace them later. setSelectedIcon both stores the
 * selection and draws it at once.
 */
#include "economy/ScrollItemUtil.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/LinkFields.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/DynamicAsset.h"
#include "painting/Texture2DIO.h"
#include "shell/DataManagerShortcuts.h"
#include "shell/GameUtil.h"
#include "tables/ScrollItemsConfigWrap.h"

namespace {

using engine::GameObject;

// Used for a drawn hat in place of m_initSpriteScale.
constexpr float kDrawnHatScale = 0.16f;

void SetActive(GameObject* go, bool active) {
    if (go != nullptr) go->SetActive(active);
}

void SetUniformScale(GameObject* go, float scale) {
    if (go != nullptr) go->transform()->SetLocalScale({scale, scale, scale});
}

// Empty when the object is missing or carries no DynamicAsset.
std::string ShownSprite(GameObject* go) {
    auto* image = go ? go->GetComponent<DynamicAsset>() : nullptr;
    return image ? image->spriteName() : std::string();
}

} // namespace

// Built once, on the first call. Only the template's parts are listed; the per-touch flags, the
// lifted copy and the stored names stay outside the table.
const engine::FieldTable& ScrollItemUtil::Fields() {
    using T = ScrollItemUtil;
    static const engine::FieldTable t = engine::FieldTable::Of<T>()
                                            .Add("m_bg", &T::m_bg)
                                            .Add("m_Sprite", &T::m_Sprite)
                                            .Add("m_SpriteSpeacial", &T::m_SpriteSpeacial)
                                            .Add("m_GetFree", &T::m_GetFree)
                                            .Add("m_heartjiaobiao", &T::m_heartjiaobiao)
                                            .Add("m_gift", &T::m_gift)
                                            .Add("m_new", &T::m_new);
    return t;
}

void ScrollItemUtil::Awake() {
    // The template's own background is the unselected look until the bar names another.
    if (GameObject* bg = m_bg.Get()) {
        // doFreshIcon puts this saved scale back after it changes the background's sprite.
        DataManagerShortcuts::SaveCurrentLocalScale(bg);
        m_normalIconName = ShownSprite(bg);
        // The selected look is found by name alone: a background "cell" needs a sprite "cell_l"
        // beside it.
        m_selectedIconName = m_normalIconName + "_l";
    }
}

void ScrollItemUtil::Start() {
    doFresh();
    doFreshIcon();
}

// Makes the key the catalogue is searched by: category "hat" and index 3 give "hat_3". The index
// is also the cell's tag, and the bar treats a tag of 0 or less as no item. The state starts as
// open and nothing is redrawn.
void ScrollItemUtil::init(const std::string& category, int index, bool isDrawScroll) {
    m_index = index;
    m_category = category;
    m_itemKey = category + "_" + std::to_string(index);
    m_eItemState = eItemState::eItemEnable;
    m_isDrawScroll = isDrawScroll;
}

void ScrollItemUtil::setItemName(const std::string& name) { gameObject()->SetName(name); }

// The scale is saved as well as set; otherwise the next doFreshIcon would bring back the older
// one.
void ScrollItemUtil::setBgScale(float scale) {
    m_bgScale = scale;
    if (GameObject* bg = m_bg.Get()) {
        SetUniformScale(bg, scale);
        DataManagerShortcuts::SaveCurrentLocalScale(bg);
    }
}

// Stores only. A non-empty path is also what makes doFreshIcon draw the background at all.
void ScrollItemUtil::setBgIcon(const std::string& path, const std::string& spritename) {
    m_bgAtlas = path;
    m_normalIconName = spritename;
    m_selectedIconName = spritename + "_l";
}

void ScrollItemUtil::setItemNode(GameObject* node) { m_itemNode = engine::ObjectHandle(node); }

void ScrollItemUtil::ShowIconSprite(const std::string& name) {
    if (m_isAtlas)
        GameUtil::setDynamicSprite(m_Sprite.Get(), m_atlasPath, name, true, true);
    else
        GameUtil::changeDynamicSprite(m_Sprite.Get(), m_atlasPath, name, true, true);
}

// Shows one of the two icon objects, the drawn-hat one or the packed one, then fills it. With an
// empty m_atlasPath the template's picture stays, and the selection is not redrawn either.
void ScrollItemUtil::doFreshIcon() {
    GameObject* icon = m_Sprite.Get();
    GameObject* special = m_SpriteSpeacial.Get();
    if (m_isDiy) {
        SetActive(special, true);
        SetActive(icon, false);
    } else {
        SetActive(icon, true);
        SetActive(special, false);
        if (icon) DataManagerShortcuts::SaveCurrentLocalScale(icon);
    }
    if (!m_atlasPath.empty()) {
        if (m_isDiy) {
            // A drawn hat is a PNG file of the persistent folder, not a packed picture.
            auto* image = special ? special->GetComponent<engine::Image>() : nullptr;
            // When the file cannot be loaded or the object has no Image, the special icon keeps
            // its present picture and scale.
            if (auto texture = Texture2DIO::LoadTexture2DByIO(m_atlasPath); texture && image) {
                image->sprite = engine::Sprite::Create(texture, {0, 0, float(texture->width()), float(texture->height())},
                                                       {0, 0});
                SetUniformScale(special, kDrawnHatScale);
                image->SetNativeSize();
            }
        } else if (icon) {
            ShowIconSprite(m_iconName);
            // Set after the sprite, so that the configured scale is the one in force when it is
            // saved.
            SetUniformScale(icon, m_initSpriteScale);
            DataManagerShortcuts::SaveCurrentLocalScale(icon);
        }
        // The plain icon was just put back, so a selected cell with a changed icon name needs its
        // selected picture again.
        setSelectedIcon(m_isSelected);
    }
    if (!m_bgAtlas.empty()) {
        if (icon) DataManagerShortcuts::SaveCurrentLocalScale(icon);
        if (GameObject* bg = m_bg.Get()) {
            GameUtil::setDynamicSprite(bg, m_bgAtlas, m_normalIconName, true, false);
            bg->transform()->SetLocalScale(DataManagerShortcuts::GetSavedLocalScale(bg));
        }
    }
}

// In a draw scroll the background itself is the selection mark, so its Image is switched on or
// off; elsewhere the sprite changes between the plain and the "_l" name. The icon changes only if
// a second icon name was set.
void ScrollItemUtil::setSelectedIcon(bool selected) {
    m_isSelected = selected;
    if (GameObject* bg = m_bg.Get()) {
        if (m_isDrawScroll) {
            if (auto* image = bg->GetComponent<engine::Image>()) image->SetEnabled(selected);
        } else {
            GameUtil::setDynamicSprite(bg, m_bgAtlas, selected ? m_selectedIconName : m_normalIconName, true, false);
        }
    }
    if (!m_changedIconName.empty()) ShowIconSprite(selected ? m_changedIconName : m_iconName);
}

// Compares the enum's numbers, so their order matters: 1 and 2 show the free badge, 3 the heart
// badge, 4 to 7 the gift badge, and 0 hides all three.
void ScrollItemUtil::doFresh() {
    const int state = int(m_eItemState);
    SetActive(m_GetFree.Get(), state == 1 || state == 2);
    SetActive(m_heartjiaobiao.Get(), state == 3);
    SetActive(m_gift.Get(), state >= 4 && state <= 7);
}

void ScrollItemUtil::setNewIconVisible(bool visible) {
    GameObject* dot = m_new.Get();
    if (dot == nullptr) return;
    dot->SetActive(visible);
    if (visible) GameUtil::playBreathAction(dot, 1.1f);
}

// Writes the row's getTypeValue as it stands, without parsing it. If the badge, its child
// "numbertext" or the row is missing, the old text stays.
void ScrollItemUtil::refreshHeartNumber() {
    GameObject* badge = m_heartjiaobiao.Get();
    engine::Transform* number = badge ? badge->transform()->Find("numbertext") : nullptr;
    if (number == nullptr) return;
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(m_itemKey);
    if (row == nullptr) return;
    if (auto* text = number->gameObject()->GetComponent<engine::Text>()) text->text = row->getTypeValue;
}

void ScrollItemUtil::showIcon() { SetActive(m_Sprite.Get(), true); }

void ScrollItemUtil::hideIcon() { SetActive(m_Sprite.Get(), false); }

void ScrollItemUtil::updateAtlasPath(const std::string& atlas, const std::string& icon) {
    m_atlasPath = atlas;
    m_iconName = icon;
}

// The drag handler asks this before lifting a copy: a locked cell dragged out is handled as a tap
// instead.
bool ScrollItemUtil::CheckItemLock() const {
    const int state = int(m_eItemState);
    return state >= 1 && state <= 7;
}

// Changes the badge's picture only; whether it is shown is up to doFresh.
void ScrollItemUtil::refreshGetfreeStatus(const std::string& path, const std::string& sprite) {
    GameUtil::changeDynamicSprite(m_GetFree.Get(), path, sprite);
}
