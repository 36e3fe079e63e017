#pragma once
// One cell of an item bar: a category cell of the category column or an item cell of the item grid. It
// knows its category, index, key and lock state, draws its icon, background, selection mark, badge and
// new-dot through the dynamic images of its template, and holds the per-touch flags of the drag-out that
// the bar's touch handlers drive. Main thread only.
#include <string>

#include "engine/json/FieldReflection.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectHandle.h"

// The lock kind of a catalogue item (its `getType`), also the state a cell shows.
enum class eItemState {
    eItemEnable = 0,
    eItemNeedGetfree = 1,
    eItemKind2 = 2,
    eItemNeedStar = 3,
    eItemNeedLogin = 4,
    eItemKind5 = 5,
    eItemNeedNewGift = 6,
    eItemNeed0Purchased = 7,
};

class ScrollItemUtil : public engine::Component {
public:
    using GameObject = engine::GameObject;

    // Parts set in the cell template; any may be none.
    engine::ObjectHandle m_bg;
    engine::ObjectHandle m_Sprite;
    engine::ObjectHandle m_SpriteSpeacial;
    engine::ObjectHandle m_GetFree;
    engine::ObjectHandle m_heartjiaobiao;
    engine::ObjectHandle m_gift;
    engine::ObjectHandle m_new;

    std::string m_category;
    int m_index = 0;
    std::string m_itemKey;
    eItemState m_eItemState = eItemState::eItemEnable;
    bool m_isSelected = false;
    std::string m_iconName;
    std::string m_atlasPath;
    bool m_isAtlas = false;
    std::string m_changedIconName;
    std::string m_bgAtlas;
    std::string m_normalIconName;
    std::string m_selectedIconName;
    float m_initSpriteScale = 0.5f;
    float m_bgScale = 1.0f;
    bool m_isDrawScroll = false;
    bool m_isDiy = false;
    bool m_isCanDrag = false;
    bool m_isClick = false;
    bool m_isMoved = false;
    bool m_isCloned = false;
    engine::ObjectHandle m_cloneNode;
    engine::ObjectHandle m_itemNode;

    static const engine::FieldTable& Fields();

    void init(const std::string& category, int index, bool isDrawScroll);
    void setItemName(const std::string& name);
    void setBgScale(float scale);
    void setBgIcon(const std::string& path, const std::string& spritename);
    void setSelectedIcon(bool selected);
    // The badge of the state, the others hidden.
    void doFresh();
    void doFreshIcon();
    void setNewIconVisible(bool visible);
    void refreshHeartNumber();
    void showIcon();
    void hideIcon();
    void updateAtlasPath(const std::string& atlas, const std::string& icon);
    // States 1 to 7.
    bool CheckItemLock() const;
    void refreshGetfreeStatus(const std::string& path, const std::string& sprite);

    const std::string& getCategory() const { return m_category; }
    const std::string& getUserString() const { return m_category; }
    int getUserTag() const { return m_index; }
    const std::string& getItemKey() const { return m_itemKey; }
    eItemState getItemState() const { return m_eItemState; }
    void setItemState(eItemState state) { m_eItemState = state; }
    bool isSelected() const { return m_isSelected; }
    GameObject* getCloneNode() const { return m_cloneNode.Get(); }
    GameObject* getItemNode() const { return m_itemNode.Get(); }
    void setItemNode(GameObject* node);
    GameObject* getSpriteIcon() const { return m_Sprite.Get(); }
    GameObject* getItemIcon() const { return m_Sprite.Get(); }
    GameObject* getSpriteSpecialIcon() const { return m_SpriteSpeacial.Get(); }
    void setIconName(const std::string& name) { m_iconName = name; }
    void setIsAtlas(bool atlas) { m_isAtlas = atlas; }
    void setChangedIconName(const std::string& name) { m_changedIconName = name; }
    void setInitSpriteScale(float scale) { m_initSpriteScale = scale; }
    void setIsCanDrag(bool canDrag) { m_isCanDrag = canDrag; }
    void setIsDiy(bool diy) { m_isDiy = diy; }

protected:
    void Awake() override;
    void Start() override;

private:
    void ShowIconSprite(const std::string& name);
};
