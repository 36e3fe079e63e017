// The drawing page's pens: the pen bar's ten categories, each a pen type and a paint type; a category
// tap sets the type's defaults from its first pen row, a pen tap applies that pen's row. Every setting
// goes to the picture's painters and to the board in the same call, so a stroke looks the same on both.
#include <algorithm>
#include <map>

#include "content/ResourcesManager.h"
#include "economy/ScrollBaseLayer.h"
#include "economy/ScrollItemUtil.h"
#include "engine/core/Log.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/templates/ObjectTemplate.h"
#include "engine/ui/Slider.h"
#include "foundation/DynamicAssetManager.h"
#include "painting/P005Draw.h"
#include "painting/engine/PenTables.h"
#include "shell/BQUtils.h"
#include "shell/FingerTips.h"
#include "shell/GameUtil.h"
#include "tables/ScrollCategoryConfig.h"
#include "tables/ScrollItemsConfigWrap.h"

using SkeletonPainter::PaintTypes;
using SkeletonPainter::TextureRef;

namespace {

// penType is the key shared with the pen tables: it selects the type's first pen row and its
// particle effect.
struct CategoryRow {
    const char* category;
    const char* penType;
    PaintTypes type;
};

// In the bar's order.
constexpr CategoryRow kCategories[] = {
    {"eraser", "9", PaintTypes::Line},
    {"glitter", "8", PaintTypes::Scribble},
    {"crayon", "2", PaintTypes::Line},
    {"sparkly", "3", PaintTypes::GlitterLine},
    {"watercolor", "1", PaintTypes::Line},
    {"paint", "6", PaintTypes::Bucket},
    {"magic", "10", PaintTypes::Scribble},
    {"meitu", "5", PaintTypes::SequenceImage},
    {"color", "4", PaintTypes::Spray},
    {"pantter", "7", PaintTypes::Scribble},
};

// The first pen of a type, in table order.
const PenTemplate* FirstPenOf(const std::string& penType) {
    // Table order decides which row supplies a type's defaults, so moving rows in the table
    // changes what a category tap sets.
    for (const PenTemplate& row : PenTemplate::Dic())
        if (row.penTypeId == penType) return &row;
    return nullptr;
}

// Looks up by the pen's own key, not its type. An unknown key is logged and gives null, and the
// callers then return without applying a row.
const PenTemplate* PenRow(const std::string& key) {
    const PenTemplate* row = PenTemplate::Tem(key);
    if (row == nullptr) engine::LogError("P005Draw: no pen \"" + key + "\"");
    return row;
}

// An unknown item gives an empty name, which ChooseIcons takes as nothing to apply.
std::string IconOf(const std::string& itemKey) {
    const ScrollItemsConfig* row = ScrollItemsConfigWrap::Tem(itemKey);
    return row ? row->IconName : std::string();
}

} // namespace

const std::vector<std::string>& P005Draw::Categories() {
    // Built once from kCategories, so the bar's order and CategoryPen cannot drift apart; a new
    // row there shows up in both.
    static const std::vector<std::string> all = [] {
        std::vector<std::string> v;
        for (const CategoryRow& c : kCategories) v.emplace_back(c.category);
        return v;
    }();
    return all;
}

bool P005Draw::CategoryPen(const std::string& category, std::string& penType, PaintTypes& type) {
    for (const CategoryRow& c : kCategories)
        if (category == c.category) {
            penType = c.penType;
            type = c.type;
            return true;
        }
    // Both outputs are left untouched here, so a caller may use them only after true.
    return false;
}

void P005Draw::initScrollMenu() {
    engine::GameObject* go = GameUtil::InstantiateDump(kSideBarPath, GameUI.Get());
    ScrollBaseLayer* bar = go ? go->GetComponent<ScrollBaseLayer>() : nullptr;
    if (bar == nullptr) {
        engine::LogError("P005Draw: the pen bar cannot be made");
        return;
    }
    m_scroll = bar;
    bar->init(2, true);
    bar->InitCategoryIcons(int(Categories().size()), 0, 0, Categories(), 0, 0);
    bar->updataCloseBtn();
    // The callbacks hold a handle and not a bare this, so a tap that arrives after the page is
    // gone finds null and does nothing.
    engine::ComponentHandle<P005Draw> self(this);
    bar->OnItemCustomClick = [self](ScrollItemUtil* c) {
        if (P005Draw* page = self.Get()) page->OnItemCustomClick(c);
    };
    bar->OnItemCategoryCallback = [self](ScrollItemUtil* c) {
        if (P005Draw* page = self.Get()) page->OnItemCategoryCallback(c);
    };
}

// Works in two passes: the category first sets its type's defaults, then the pen last chosen in
// it, or its first pen, is applied on top through ChooseIcons. Eraser and magic have no pens to
// choose from, so one call sets them up in full and they leave before the second pass.
void P005Draw::OnItemCategoryCallback(ScrollItemUtil* item) {
    if (item == nullptr) return;
    const std::string category = item->getCategory();
    std::string penType;
    PaintTypes type = PaintTypes::Line;
    if (!CategoryPen(category, penType, type)) return;
    if (category == "eraser" || category == "magic") {
        // These two have no item row, so the category's own icon name serves as the key of their
        // pen row. A missing row gives an empty key, which PenRow logs.
        const ScrollCategoryConfig* row = ScrollCategoryConfig::Tem(category);
        const std::string icon = row ? row->IconName : std::string();
        if (category == "eraser")
            ChooseRubber(icon);
        else
            ChooseMagicPen(icon);
        BQUtils::AddSelectedItemsToList(category);
    } else {
        // The type mode of the category's operation.
        if (category == "watercolor") ChooseWaterColorPen(penType, true);
        if (category == "crayon") ChooseCrayon(penType, true);
        if (category == "glitter" || category == "pantter") ChooseBrush(penType, true);
        if (category == "color") ChooseSpray(penType, true);
        if (category == "paint") ChooseBucket(penType, true);
        if (category == "meitu") ChooseSeqImages(penType, true);
        if (category == "sparkly") ChooseGlitterPen(penType, true);
    }
    // An unset preference reads as 1, so the guide plays on the first magic tap; storing 0 at once
    // keeps it from playing on later visits.
    if (category == "magic" && engine::Prefs::Shared().GetInt(kMagicGuideKey, 1) == 1) {
        isShowMagicPenGuide = true;
        engine::Prefs::Shared().SetInt(kMagicGuideKey, 0);
        if (engine::GameObject* view = GameView.Get())
            if (engine::GameObject* tip = FingerTipHelper::PlayFingerMoveTip(view, tipPos1.Get(), tipPos2.Get(), 1.5f, 2, 6))
                tip->transform()->SetLocalScale({2, 2, 1});
        // The zoom guide gives way so that two finger guides do not run over each other.
        if (isShowZoomInGuide) {
            isShowZoomInGuide = false;
            FingerTipHelper::StopFingerZoomInTip(GameView.Get());
        }
    } else if (isShowZoomInGuide && !isAutoClick) {
        // Reached only by taps made while isAutoClick is off, so a choice the page makes itself
        // need not restart the guide.
        RestartZoomGuide();
    }
    // Stands before the early return because eraser and magic must also drop the previous type's
    // particles.
    SetTypeEffect(penType);
    if (category == "eraser" || category == "magic") return;
    std::string itemKey;
    if (ScrollBaseLayer* bar = m_scroll.Get()) itemKey = bar->GetCategoryChoosedKey(category);
    // Nothing chosen yet in this category: its first pen is marked in the bar and its key built by
    // hand, "crayon" giving "crayon_1". Item keys in the table must follow that pattern, or IconOf
    // finds nothing.
    if (itemKey.empty()) {
        if (ScrollBaseLayer* bar = m_scroll.Get()) bar->SetItemIsSelected(category, 1, true);
        itemKey = category + "_1";
    }
    ChooseIcons(category, IconOf(itemKey));
}

// A pen tap applies only the pen's row, relying on the category tap before it to have set the
// paint type.
void P005Draw::OnItemCustomClick(ScrollItemUtil* item) {
    if (item == nullptr) return;
    RestartZoomGuide();
    // Clearing goes before adding, so the category's old key is gone and the new one is not swept
    // away with it.
    BQUtils::ClearItemKeyByCategory(item->getCategory());
    BQUtils::AddSelectedItemsToList(item->getItemKey());
    ChooseIcons(item->getCategory(), IconOf(item->getItemKey()));
}

// Despite the parameter's name, iconName is used as the key of the pen row; false selects the pen
// mode. An empty name leaves the type's defaults in force. A category not listed here, such as
// eraser, falls through with no effect.
void P005Draw::ChooseIcons(const std::string& category, const std::string& iconName) {
    if (iconName.empty()) return;
    if (category == "watercolor") ChooseWaterColorPen(iconName, false);
    if (category == "crayon") ChooseCrayon(iconName, false);
    if (category == "glitter" || category == "pantter") ChooseBrush(iconName, false);
    if (category == "color") ChooseSpray(iconName, false);
    if (category == "paint") ChooseBucket(iconName, false);
    if (category == "meitu") ChooseSeqImages(iconName, false);
    if (category == "sparkly") ChooseGlitterPen(iconName, false);
}

// ---- the operation family ----

namespace {

// The pen-mode tail most operations share: change rate, lerp damp, particle flag, range and brush scale.
void RateDampParticleRange(P005Draw& page, const PenTemplate& row) {
    page.SetChangeRate(row.changeRate);
    page.SetDrawLerpDamp(row.drawLerpDamp);
    page.SetDrawParticle(row.drawParticle);
    page.PenRangeMax = row.brushMaxScale;
    page.PenRangeMin = row.brushMinScale;
    // Has to come last: it works out the scale from the range just set, and would otherwise use
    // the previous pen's.
    page.SetBrushScale();
}

} // namespace

namespace {

// The watercolour, crayon and spray pens: the type's stamp images, then each pen's colours and stroke.
void SolidPen(P005Draw& page, const std::string& key, bool IsClickCategory, PaintTypes type) {
    // The key means two things: in type mode a pen type ("1"), in pen mode the key of one row.
    // Images come only from the type's first row, so all pens of the type share its stamps and
    // differ in colours and stroke values.
    if (IsClickCategory) {
        // Takes back what the magic pen may have switched on; each type mode does this first.
        page.SetIgnoreLv(false);
        if (const PenTemplate* row = FirstPenOf(key)) page.SetWrittens(P005Draw::GetPenTextures(row->penTexturesName, row->penTexturesDic));
        page.SetType(type);
        return;
    }
    const PenTemplate* row = PenRow(key);
    if (row == nullptr) return;
    page.SetPenColor(P005Draw::GetPenColors(row->penColors));
    RateDampParticleRange(page, *row);
}

} // namespace

void P005Draw::ChooseWaterColorPen(const std::string& key, bool IsClickCategory) { SolidPen(*this, key, IsClickCategory, PaintTypes::Line); }

void P005Draw::ChooseCrayon(const std::string& key, bool IsClickCategory) { SolidPen(*this, key, IsClickCategory, PaintTypes::Line); }

// Differs from watercolour and crayon in the paint type alone; those two differ from each other
// only in the type key they are called with.
void P005Draw::ChooseSpray(const std::string& key, bool IsClickCategory) { SolidPen(*this, key, IsClickCategory, PaintTypes::Spray); }

// Here colours and stamps belong to the type, and a pen brings only its source texture and stroke
// values.
void P005Draw::ChooseGlitterPen(const std::string& key, bool IsClickCategory) {
    if (IsClickCategory) {
        SetIgnoreLv(false);
        if (const PenTemplate* row = FirstPenOf(key)) {
            SetPenColor(GetPenColors(row->penColors));
            SetWrittens(GetPenTextures(row->penTexturesName, row->penTexturesDic));
        }
        SetType(PaintTypes::GlitterLine);
        return;
    }
    const PenTemplate* row = PenRow(key);
    if (row == nullptr) return;
    SetSourceTex(ResourcesManager::LoadByRelativePath<engine::Texture2D>(row->sourceTexPath));
    RateDampParticleRange(*this, *row);
}

// Serves both "glitter" and "pantter", which are told apart by their type keys "8" and "7". It is
// shared out like ChooseGlitterPen, but the source texture comes through the dynamic asset
// manager.
void P005Draw::ChooseBrush(const std::string& key, bool IsClickCategory) {
    if (IsClickCategory) {
        SetIgnoreLv(false);
        if (const PenTemplate* row = FirstPenOf(key)) {
            SetPenColor(GetPenColors(row->penColors));
            SetWrittens(GetPenTextures(row->penTexturesName, row->penTexturesDic));
        }
        SetType(PaintTypes::Scribble);
        return;
    }
    const PenTemplate* row = PenRow(key);
    if (row == nullptr) return;
    // Stays null without the manager, and that null is still passed on, so the previous pen's
    // source is not kept on purpose.
    TextureRef source;
    if (DynamicAssetManager* dynamic = DynamicAssetManager::Instance())
        source = dynamic->GetTexture(ResourcesManager::SUBGAME_RESOURCES_DIRECTORY + row->sourceTexPath + ".bytes", false, "");
    SetSourceTex(source);
    RateDampParticleRange(*this, *row);
}

// The reverse of the solid pens: colours come from the type's first row and images from each pen.
// After the type mode alone, the previous pen's images are still set.
void P005Draw::ChooseSeqImages(const std::string& key, bool IsClickCategory) {
    if (IsClickCategory) {
        SetIgnoreLv(false);
        if (const PenTemplate* row = FirstPenOf(key)) SetPenColor(GetPenColors(row->penColors));
        SetType(PaintTypes::SequenceImage);
        return;
    }
    const PenTemplate* row = PenRow(key);
    if (row == nullptr) return;
    SetWrittens(GetPenTextures(row->penTexturesName, row->penTexturesDic));
    RateDampParticleRange(*this, *row);
}

// The type mode reads no row, so the colours stay those of the previous pen until a pen is
// applied.
void P005Draw::ChooseBucket(const std::string& key, bool IsClickCategory) {
    if (IsClickCategory) {
        SetIgnoreLv(false);
        SetType(PaintTypes::Bucket);
        return;
    }
    const PenTemplate* row = PenRow(key);
    if (row == nullptr) return;
    // The bucket keeps the previous pen's brush range and scale.
    SetPenColor(GetPenColors(row->penColors));
    SetDrawParticle(row->drawParticle);
}

// The eraser is no paint type of its own but a Line stroke in white with its row's stamps.
// Ignoring is switched off before the row is looked up, so that holds even for an unknown key.
void P005Draw::ChooseRubber(const std::string& key) {
    SetIgnoreLv(false);
    const PenTemplate* row = PenRow(key);
    if (row == nullptr) return;
    SetWrittens(GetPenTextures(row->penTexturesName, row->penTexturesDic));
    SetChangeRate(row->changeRate);
    SetDrawLerpDamp(row->drawLerpDamp);
    SetDrawParticle(row->drawParticle);
    SetPenColor({engine::Color(1, 1, 1, 1)});
    SetType(PaintTypes::Line);
    PenRangeMax = row->brushMaxScale;
    PenRangeMin = row->brushMinScale;
    SetBrushScale();
}

void P005Draw::ChooseMagicPen(const std::string& key) {
    const PenTemplate* row = PenRow(key);
    if (row == nullptr) return;
    SetWrittens(GetPenTextures(row->penTexturesName, row->penTexturesDic));
    SetChangeRate(row->changeRate);
    SetDrawLerpDamp(row->drawLerpDamp);
    SetDrawParticle(row->drawParticle);
    SetPenColor({engine::Color(1, 1, 1, 1)});
    SetType(PaintTypes::Scribble);
    // "self" is a marker, not a path: the source becomes each target's own mask texture. The
    // ignore flag set with it lasts until another category's type mode or the eraser clears it.
    if (row->sourceTexPath == "self") {
        PaintSelf();
        SetIgnoreLv(true);
    }
    PenRangeMax = row->brushMaxScale;
    PenRangeMin = row->brushMinScale;
    SetBrushScale();
}

// ---- setters: the picture and the board together ----

void P005Draw::SetWrittens(const std::vector<TextureRef>& textures) {
    // Each target is checked on its own, here and in the setters below. A value set while one is
    // absent reaches only the other and is not stored for later, so pens must be chosen once both
    // exist.
    if (auto* p = targetAnim.Get()) p->SetPenTextures(textures);
    if (auto* b = board.Get()) b->SetPenTexs(textures);
}

void P005Draw::SetType(PaintTypes type) {
    if (auto* p = targetAnim.Get()) p->SetPaintType(type);
    if (auto* b = board.Get()) b->SetPType(type);
}

void P005Draw::SetPenColor(const std::vector<engine::Color>& colors) {
    if (auto* p = targetAnim.Get()) p->SetPenColors(colors);
    if (auto* b = board.Get()) b->SetPenColors(colors);
}

void P005Draw::SetChangeRate(float value) {
    if (auto* p = targetAnim.Get()) p->SetChangeRate(value);
    if (auto* b = board.Get()) b->SetChangeRate(value);
}

void P005Draw::SetDrawLerpDamp(float value) {
    if (auto* p = targetAnim.Get()) p->SetDrawLerpDamp(value);
    if (auto* b = board.Get()) b->SetDrawLerpDamp(value);
}

void P005Draw::SetDrawParticle(bool value) {
    if (auto* p = targetAnim.Get()) p->SetDrawParticle(value);
    if (auto* b = board.Get()) b->SetDrawParticle(value);
}

void P005Draw::SetSourceTex(const TextureRef& tex) {
    if (auto* p = targetAnim.Get()) p->SetSourceTex(tex);
    if (auto* b = board.Get()) b->SetSourceTex(tex);
}

// Cannot go through SetSourceTex, which gives both targets one texture: the picture and the board
// each need their own mask.
void P005Draw::PaintSelf() {
    if (auto* p = targetAnim.Get()) p->SetMaskToSource();
    if (auto* b = board.Get()) b->SetSourceTex(b->MaskTex());
}

void P005Draw::SetBrushScale() {
    const engine::Slider* slider = PaintSlider.Get();
    // Without a slider the brush takes the middle of the pen's range.
    OnScaleSliderValueChanged(slider ? slider->value() : 0.5f);
}

void P005Draw::OnScaleSliderValueChanged(float value) {
    // Counts pen choices too, since SetBrushScale comes through here, and not just moves of the
    // slider.
    ++PaintSliderUseTimes;
    // Linear between the pen's limits: with a range of 0.2 to 1.0, a slider at 0.25 gives 0.2 +
    // 0.8 * 0.25 = 0.4.
    const float s = PenRangeMin + (PenRangeMax - PenRangeMin) * value;
    if (auto* b = board.Get()) b->SetBrushScale(s);
    auto* p = targetAnim.Get();
    if (p) p->SetBrushScale(s);
    // The preview is sized from the picture's pen images, so without a picture the brush scale
    // still reaches the board but the mark stays as it was.
    if (p == nullptr || p->PenTextures().empty()) return;
    // An empty first pen image leaves the preview as it was, rather than shrinking it to nothing.
    const TextureRef& first = p->PenTextures().front();
    engine::GameObject* mark = PenScaleMark.Get();
    if (!first || mark == nullptr) return;
    const float side = float(std::max(first->width(), first->height()));
    // The mark grows with the board's zoom to match the stroke as seen on screen. An image 168
    // pixels on its longer side, at zoom 2 and brush scale 0.5, gives a mark scale of 1.
    const float zoom = board.Get() ? board->transform()->localScale().x : 1;
    const float scale = side * zoom * s / 168;
    mark->transform()->SetLocalScale({scale, scale, mark->transform()->localScale().z});
}

// ---- parsing and particles ----

std::vector<engine::Color> P005Draw::GetPenColors(const std::string& penColors) { return ParsePenColors(penColors); }

std::vector<TextureRef> P005Draw::GetPenTextures(const std::string& penTexturesName, const std::string& penTexturesDic) {
    std::vector<TextureRef> out;
    std::size_t from = 0;
    // The "<=" lets an empty last name through, so the result has one entry more than there are
    // bars: "a|b" loads two, "a|" loads "a" and then the bare folder path, and an empty string
    // loads the folder path once. Entries are not checked for null here.
    while (from <= penTexturesName.size()) {
        const std::size_t bar = penTexturesName.find('|', from);
        const std::string name = penTexturesName.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
        out.push_back(ResourcesManager::LoadByRelativePath<engine::Texture2D>(penTexturesDic + name));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    return out;
}

void P005Draw::SetTypeEffect(const std::string& typeKey) {
    // The live particle system belongs to the old type, so its whole object goes, and the handle
    // is reset so that nobody keeps using it.
    if (engine::ParticleSystem* ps = drawParticle.Get()) engine::GameObject::Destroy(ps->gameObject());
    drawParticle = {};
    if (const PenTypeTemplate* row = PenTypeTemplate::Tem(typeKey); row && !row->PaintParticle.empty())
        preDrawParticle = ResourcesManager::LoadByRelativePath<engine::ObjectTemplate>(row->PaintParticle);
    penTypeKey = typeKey;
}
