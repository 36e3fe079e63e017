/*
 * Keeps one canvas paintable while the brush component on its object is replaced. Settings live
 * here and are written into each new brush; after the brush's Init its render textures and canvas
 * material are read back, so the next brush starts from them. A switch therefore runs
 * BeforeNewBrush, AddComponent and Adopt in that order. Touches go straight to the current brush
 * and do nothing without one. Undo works on a list of texture snapshots with a cursor at the one
 * on show: a push reads both render textures, while undo and redo draw a snapshot back into the
 * textures bound to the canvas material.
 */
#include "painting/engine/TexturePainterManager.h"

#include "engine/core/Log.h"
#include "engine/json/JsonMapper.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/LayerMask.h"
#include "engine/templates/Resources.h"
#include "painting/Texture2DIO.h"
#include "painting/engine/BrushTypes.h"

namespace SkeletonPainter {

// Gives up only this node's references; a texture that someone else still shares lives on.
void CacheNode::Destroy() {
    Main.reset();
    Mask.reset();
}

// Looked up through the handle at each call, so the methods here test the result for null before
// they use it.
TexturePainter* TexturePainterManager::Brush() const { return _iPainter.Get(); }

ITexturePainter* TexturePainterManager::Painter() const { return Brush(); }

// The field is written first and the brush is handed the stored value, so a setting made while
// there is no brush is still kept here.
#define FORWARD_SETTING(Setter, field, Type) \
    void TexturePainterManager::Setter(Type v) { \
        field = v; \
        if (TexturePainter* brush = Brush()) brush->Setter(field); \
    }
FORWARD_SETTING(SetSortingLayerName, sortingLayerName, const std::string&)
FORWARD_SETTING(SetSortingOrder, sortingOrder, int)
FORWARD_SETTING(SetCanvasSize, canvasSize, engine::Vector2)
FORWARD_SETTING(SetCanvasColor, canvasColor, engine::Color)
FORWARD_SETTING(SetCullMode, cullMode, engine::CullMode)
FORWARD_SETTING(SetRt, rt, RenderTextureRef)
FORWARD_SETTING(SetCanvasMat, canvasMat, MaterialRef)
FORWARD_SETTING(SetPMRt, pMRt, RenderTextureRef)
FORWARD_SETTING(SetPenColors, penColors, std::vector<engine::Color>)
FORWARD_SETTING(SetPenTexs, penTexs, std::vector<TextureRef>)
FORWARD_SETTING(SetMaskTex, maskTex, TextureRef)
FORWARD_SETTING(SetSourceTex, sourceTex, TextureRef)
FORWARD_SETTING(SetDrawParticle, drawParticle, bool)
FORWARD_SETTING(SetBrushScale, brushScale, float)
FORWARD_SETTING(SetDrawLerpDamp, drawLerpDamp, float)
FORWARD_SETTING(SetChangeRate, changeRate, float)
FORWARD_SETTING(SetIsAutoInit, isAutoInit, bool)
#undef FORWARD_SETTING

std::string TexturePainterManager::LayerName() const { return engine::LayerMask::LayerToName(gameObject()->layer()); }

void TexturePainterManager::SetLayerName(const std::string& name) {
    gameObject()->SetLayer(engine::LayerMask::NameToLayer(name));
}

// Loads on first use and keeps the result for all managers. A failed load is not remembered: it
// logs, answers null, and the next call tries again.
std::shared_ptr<RigParticleSetting> TexturePainterManager::SharedParticleSetting() {
    if (!s_particleSetting) {
        if (auto text = engine::Resources::Load<engine::TextAsset>("RigParticleSetting")) {
            if (auto setting = engine::JsonMapper::FromText<RigParticleSetting>(text->text())) {
                s_particleSetting = std::make_shared<RigParticleSetting>(*setting);
            }
        }
        if (!s_particleSetting) engine::LogError("Resources 资源目录中无法找到 配置文件 -> RigParticleSetting");
    }
    return s_particleSetting;
}

void TexturePainterManager::DestroyCurrentBrush() {
    if (TexturePainter* brush = Brush()) engine::GameObject::Destroy(brush);
    // Cleared at once, so Brush() answers null from here on, whenever the engine carries out the
    // destroy.
    _iPainter = {};
}

// The particle setting has to be loaded before the brush is adopted, because CopyParam hands over
// s_particleSetting as it stands. m_inited is false until a first brush has been adopted, so the
// first call destroys nothing.
void TexturePainterManager::BeforeNewBrush() {
    SharedParticleSetting();
    if (m_inited) DestroyCurrentBrush();
}

// The order matters: the handle is set first because CopyParam writes to whatever Brush() finds,
// and the settings go in before Init so that Init can work with them. With a painterParam the
// brush takes its settings from there instead of from this manager. A null brush changes nothing.
TexturePainter* TexturePainterManager::Adopt(TexturePainter* brush, const IPainter* painterParam) {
    if (brush == nullptr) return nullptr;
    _iPainter = engine::ComponentHandle<TexturePainter>(brush);
    if (painterParam != nullptr) {
        CopyParam(*painterParam);
    } else {
        CopyParam();
    }
    brush->Init();
    // The next brush gets the same textures and canvas material, so the picture survives the switch.
    rt = brush->Rt();
    canvasMat = brush->CanvasMat();
    pMRt = brush->PMRt();
    m_inited = true;
    return brush;
}

// None, or a value outside the list, answers null before BeforeNewBrush has run, so the old brush
// is still in place and the caller decides what becomes of it.
ITexturePainter* TexturePainterManager::MakeBrush(PaintTypes type, const IPainter* painterParam) {
    switch (type) {
    case PaintTypes::Line: return InitPainterType<LinePainter>(painterParam);
    case PaintTypes::GlitterLine: return InitPainterType<GlitterLinePainter>(painterParam);
    case PaintTypes::Scribble: return InitPainterType<ScribblePainter>(painterParam);
    case PaintTypes::SequenceImage: return InitPainterType<SequenceImagePainter>(painterParam);
    case PaintTypes::Bucket: return InitPainterType<BucketPainter>(painterParam);
    case PaintTypes::Spray: return InitPainterType<SprayPainter>(painterParam);
    default: return nullptr;
    }
}

ITexturePainter* TexturePainterManager::InitPainterType(PaintTypes type) {
    if (type == _pType) return Painter();
    if (ITexturePainter* made = MakeBrush(type, nullptr)) return made;
    // MakeBrush left the old brush alone for a kind it cannot make, so it is removed here. Unlike
    // SetPType, this keeps the object.
    DestroyCurrentBrush();
    return nullptr;
}

// Asking for the kind already held returns early and leaves the brush as it is. Going from Line to
// None, MakeBrush answers null while the Line brush is still there, so the whole object is
// destroyed; with no brush present, only the kind falls back to None.
void TexturePainterManager::SetPType(PaintTypes type) {
    if (type == _pType) return;
    _pType = type;
    if (MakeBrush(type, nullptr) != nullptr) return;
    if (Brush() != nullptr) engine::GameObject::Destroy(gameObject());
    _pType = PaintTypes::None;
}

// Writes the stored settings into the current brush without calling its Init; false means there
// was no brush to take them.
bool TexturePainterManager::CopyParam() {
    TexturePainter* brush = Brush();
    if (brush == nullptr) return false;
    brush->SetSortingLayerName(sortingLayerName);
    brush->SetSortingOrder(sortingOrder);
    brush->SetCanvasSize(canvasSize);
    brush->SetCullMode(cullMode);
    brush->SetRt(rt);
    brush->SetCanvasMat(canvasMat);
    brush->SetPMRt(pMRt);
    brush->SetPenColors(penColors);
    brush->SetPenTexs(penTexs);
    brush->SetSourceTex(sourceTex);
    brush->SetMaskTex(maskTex);
    brush->SetDrawParticle(drawParticle);
    brush->SetBrushScale(brushScale);
    brush->SetDrawLerpDamp(drawLerpDamp);
    brush->SetChangeRate(changeRate);
    brush->SetIsAutoInit(isAutoInit);
    // Comes from the static shared by all managers, not from a field of this one; it is null when
    // the load failed.
    brush->SetParticleSetting(s_particleSetting);
    return true;
}

// The same transfer from another painter. The fields stored here are not touched, so a later brush
// made without a parameter gets those again, apart from the textures and material that Adopt reads
// back.
bool TexturePainterManager::CopyParam(const IPainter& from) {
    TexturePainter* brush = Brush();
    if (brush == nullptr) return false;
    brush->SetSortingLayerName(from.SortingLayerName());
    brush->SetSortingOrder(from.SortingOrder());
    brush->SetCanvasSize(from.CanvasSize());
    brush->SetCullMode(from.CullMode());
    brush->SetRt(from.Rt());
    brush->SetCanvasMat(from.CanvasMat());
    brush->SetPMRt(from.PMRt());
    brush->SetPenColors(from.PenColors());
    brush->SetPenTexs(from.PenTexs());
    brush->SetMaskTex(from.MaskTex());
    brush->SetSourceTex(from.SourceTex());
    brush->SetDrawParticle(from.DrawParticle());
    brush->SetBrushScale(from.BrushScale());
    brush->SetDrawLerpDamp(from.DrawLerpDamp());
    brush->SetChangeRate(from.ChangeRate());
    brush->SetIsAutoInit(from.IsAutoInit());
    brush->SetParticleSetting(from.ParticleSetting());
    return true;
}

void TexturePainterManager::ClickDraw(engine::Vector3 screenPos, engine::Camera* camera) {
    if (TexturePainter* brush = Brush()) brush->ClickDraw(screenPos, camera);
}

void TexturePainterManager::Drawing(engine::Vector3 screenPos, engine::Camera* camera, bool drawOutside) {
    if (TexturePainter* brush = Brush()) brush->Drawing(screenPos, camera, drawOutside);
}

void TexturePainterManager::EndDraw() {
    if (TexturePainter* brush = Brush()) brush->EndDraw();
}

void TexturePainterManager::ClearCanvas() {
    if (TexturePainter* brush = Brush()) brush->ClearCanvas();
}

// With four snapshots, the cursor at 1 and no limit reached, indices 3 and 2 are dropped and the
// new snapshot lands at index 2: undoNum 2, redoNum 0.
void TexturePainterManager::PushRecording(int& undoNum, int& redoNum) {
    // Snapshots beyond the cursor belong to strokes that were undone; a new stroke abandons them, so
    // undo never walks back into that branch.
    while (int(_renderCache.size()) > cursor + 1) {
        _renderCache.back().Destroy();
        _renderCache.pop_back();
    }
    // The oldest goes before the new one is added. With a limit of 3 and three snapshots, the new
    // one becomes index 2 and undoNum stays 2. A limit below 1 means no limit.
    if (recordingMaxNum >= 1 && int(_renderCache.size()) >= recordingMaxNum) {
        _renderCache.front().Destroy();
        _renderCache.erase(_renderCache.begin());
    }
    CacheNode node;
    node.Main = Texture2DIO::RenderTextureToTexture2D(rt, engine::TextureFormat::RGB24);
    node.Mask = Texture2DIO::RenderTextureToTexture2D(pMRt, engine::TextureFormat::RGB24);
    _renderCache.push_back(std::move(node));
    cursor = int(_renderCache.size()) - 1;
    // The snapshot on show is not itself a step back, so a single one gives undoNum 0. A stroke
    // can be undone only if a snapshot was pushed before it.
    undoNum = cursor;
    redoNum = 0;
}

// Draws into the textures bound to the material, in place, so whatever else refers to them shows
// the restored picture too. A slot that holds no render texture is passed over.
void TexturePainterManager::Restore(const CacheNode& node) {
    if (!canvasMat) return;
    if (node.Mask) {
        if (auto mask = std::dynamic_pointer_cast<engine::RenderTexture>(canvasMat->GetTexture("_ParticleMaskTex"))) {
            Texture2DIO::RenderingTexture2D(*node.Mask, mask);
        }
    }
    if (node.Main) {
        if (auto main = std::dynamic_pointer_cast<engine::RenderTexture>(canvasMat->GetTexture("_MainTex"))) {
            Texture2DIO::RenderingTexture2D(*node.Main, main);
        }
    }
}

// With three snapshots and the cursor at 2, the calls give undoNum and redoNum as 1 and 1, then 0
// and 2. A third call is held at index 0, draws nothing and answers 0 and 2 again.
void TexturePainterManager::PopUndoRecording(int& undoNum, int& redoNum) {
    const int count = int(_renderCache.size());
    undoNum = redoNum = 0;
    if (count == 0) return;
    --cursor;
    if (cursor < 0) {
        cursor = 0;
        redoNum = count - 1;
        return;
    }
    Restore(_renderCache[std::size_t(cursor)]);
    undoNum = cursor;
    redoNum = count - 1 - cursor;
}

void TexturePainterManager::PopRedoRecording(int& undoNum, int& redoNum) {
    const int count = int(_renderCache.size());
    undoNum = redoNum = 0;
    // Tested before the cursor moves, so an empty history leaves it at -1.
    if (count == 0) return;
    ++cursor;
    // Past the newest snapshot the cursor is held at the last index and nothing is drawn: with
    // three snapshots it stays at 2, undoNum is 2 and redoNum 0.
    if (cursor > count - 1) {
        cursor = count - 1;
        undoNum = count - 1;
        return;
    }
    Restore(_renderCache[std::size_t(cursor)]);
    undoNum = cursor;
    redoNum = count - 1 - cursor;
}

// Existing render textures are drawn over rather than replaced, so brushes and materials that
// refer to them stay connected. Without tex nothing happens, even when a mask is given; without a
// mask, an existing pMRt keeps its content.
void TexturePainterManager::SetRtFromTex(const std::shared_ptr<engine::Texture2D>& tex,
                                         const std::shared_ptr<engine::Texture2D>& mask) {
    if (!tex) return;
    auto make = [this] {
        // The size comes from canvasSize, cut to whole pixels, so it must be set before the first
        // picture is loaded.
        auto target = engine::RenderTexture::Make(int(canvasSize.x), int(canvasSize.y), 24,
                                                  engine::RenderTextureFormat::ARGB32);
        target->SetFilterMode(engine::FilterMode::Bilinear);
        return target;
    };
    if (!rt) rt = make();
    if (!pMRt) pMRt = make();
    if (mask) Texture2DIO::RenderingTexture2D(*mask, pMRt);
    Texture2DIO::RenderingTexture2D(*tex, rt);
}

void TexturePainterManager::OnDestroy() {
    for (CacheNode& node : _renderCache) node.Destroy();
    _renderCache.clear();
}

} // namespace SkeletonPainter
