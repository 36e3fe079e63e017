// The drawing page's picture files: the captures of a completed picture (its thumbnail, the board's
// thumbnail and the photo), the painted atlas pages and the board, written under "213Drawing"; and the
// restore that reads them back when the picture opens again. A file that cannot be written is logged by
// the writer and skipped, so completing always reaches the photo popup.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app_frame/QVCaptureHelper.h"
#include "engine/core/Log.h"
#include "engine/graphics/Camera.h"
#include "engine/platform/Device.h"
#include "engine/render/Bounds.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/ui/CanvasScaler.h"
#include "painting/P005Draw.h"
#include "painting/Texture2DIO.h"

using engine::Vector2;
using SkeletonPainter::Texture2DRef;

namespace {

// The error_code overload keeps a missing path or a denied folder from throwing; both answer
// false, and so does a directory of that name.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Cuts at the last dot only: "cat.v2.png" gives "cat.v2", and a name without a dot comes back
// whole.
std::string WithoutExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A null texture, as a failed capture gives, writes nothing, so a file already at that path stays
// as it was.
void Save(const Texture2DRef& texture, const std::string& path) {
    if (texture) Texture2DIO::SaveTexture(*texture, path);
}

} // namespace

// The left and bottom edges shrink the size and keep the centre; the right and top edges only cut.
// With W = 1920, cx = 100 and w = 400, w becomes 200 and the result is x = 1, w = 201. With cx =
// 1900 and w = 200, x is 1801 and w falls from 201 to 119, so that cut is no longer centred.
CaptureRectInt P005Draw::CaptureRect(float cx, float cy, float w, float h, int W, int H) {
    if (w / 2 > cx) w = 2 * cx;
    // The engine counts rows from the bottom.
    if (h / 2 > cy) h = 2 * cy;
    const float y0 = cy - h / 2;
    const float x0 = cx - w / 2;
    CaptureRectInt r{int(x0) + 1, int(y0) + 1, int(w) + 1, int(h) + 1};
    // The "+1" may reach past the capture; keep the rectangle inside it on every side.
    r.x = std::clamp(r.x, 0, std::max(W, 0));
    r.y = std::clamp(r.y, 0, std::max(H, 0));
    // x and y are settled first because the room left depends on them. For a capture size of zero
    // or more, W - r.x then cannot be negative, which std::clamp needs, as its upper bound may not
    // lie below its lower one.
    r.w = std::clamp(r.w, 0, W - r.x);
    r.h = std::clamp(r.h, 0, H - r.y);
    return r;
}

// The largest 1.45 : 1 rectangle that fits the canvas. 1920 x 1080 is wide enough (1080 * 1.45 =
// 1566) and gives 1566 x 1080; 1200 x 1000 is not (1450 > 1200) and gives 1200 x about 828.
Vector2 P005Draw::BoardThumbnailSize(Vector2 canvasSize) {
    const float W = canvasSize.x, H = canvasSize.y;
    if (H * 1.45f < W) return {H * 1.45f, H};
    return {W, W / 1.45f};
}

// Takes the size in canvas units, captures the given layers of the whole screen, then clips a
// rectangle centred on the board. The centre is the board's even when the picture alone is
// captured, and it follows the board if that has been moved. The result is null without a main
// camera, a board or a successful capture, so callers have to cope with null.
std::shared_ptr<engine::Texture2D> P005Draw::Capture(Vector2 size, int layer, bool addWaterMark, bool isTransparent) {
    (void)addWaterMark;
    engine::Camera* cam = engine::Camera::Main();
    auto* b = board.Get();
    if (cam == nullptr || b == nullptr) return nullptr;
    const engine::Vector3 centre = cam->WorldToScreenPoint(b->transform()->position());
    float referenceHeight = 1080;
    if (engine::GameObject* ui = GameUI.Get())
        if (auto* scaler = ui->GetComponent<engine::CanvasScaler>()) referenceHeight = scaler->referenceResolution.y;
    // Canvas units to pixels by height: a camera 2160 pixels high over a reference of 1080 gives k
    // = 2, so 800 x 600 units cut 1600 x 1200 pixels. The lower bound of 1 keeps a zero reference
    // height from dividing by zero.
    const float k = float(cam->pixelHeight()) / std::max(referenceHeight, 1.0f);
    if (!QVCaptureHelper::CaptureScreen(isTransparent, layer)) return nullptr;
    auto target = QVCaptureHelper::CaptureTarget();
    // The rectangle has to fit the texture that is really clipped, so the capture target's size
    // comes before the camera's.
    const int W = target ? target->width() : cam->pixelWidth(), H = target ? target->height() : cam->pixelHeight();
    const CaptureRectInt r = CaptureRect(centre.x, centre.y, size.x * k, size.y * k, W, H);
    return QVCaptureHelper::ClipCaptureScreenTexture(r.x, r.y, r.w, r.h, true);
}

// Only fills the tx members from the picture and board as they look now; nothing reaches the disk.
// SaveTextures writes those members, so this has to run before it, or the files get whatever the
// members held earlier.
void P005Draw::CompleteTextures() {
    GetIcon();
    GetAtlas();
    GetBoard();
}

void P005Draw::GetIcon() {
    Vector2 size{0, 0};
    if (auto* p = targetAnim.Get())
        if (auto* renderer = p->GetComponent<engine::SkeletonRenderer>()) {
            // World bounds to canvas units at 110 per unit: bounds of 5 x 4 ask for a 550 x 440
            // capture.
            const engine::Vector3 s = renderer->bounds().size();
            size = {s.x * 110, s.y * 110};
        }
    txIcon = Texture2DIO::ZoomTexture2D(Capture(size, engine::LayerMask::GetMask({"Drawing"}), false, true), 0.36f);
    // The name set here becomes the file name in SaveIcon, as does the "_board" one below, which
    // keeps the two thumbnails apart in the same folder.
    if (txIcon) txIcon->SetName(DrawIconName);
    const Vector2 canvas = board.Get() ? board->CanvasSize() : Vector2{0, 0};
    txIconBg = Texture2DIO::ZoomTexture2D(
        Capture(BoardThumbnailSize(canvas), engine::LayerMask::GetMask({"Background"}), false, false), 0.5f);
    if (txIconBg) txIconBg->SetName(DrawIconName + "_board");
}

void P005Draw::GetAtlas() {
    // Emptied first so that, with no picture, SaveAtlas finds both lists empty and writes nothing
    // instead of the pages of an earlier call.
    txAtlases.clear();
    txMAtlases.clear();
    if (auto* p = targetAnim.Get()) p->CreateAtlases(txAtlases, txMAtlases);
}

void P005Draw::GetBoard() {
    auto* b = board.Get();
    if (b == nullptr) return;
    txBoard = Texture2DIO::RenderTextureToTexture2D(b->Rt());
    txMBoard = Texture2DIO::RenderTextureToTexture2D(b->PMRt());
}

void P005Draw::SaveAtlas(const std::string& basePath) {
    // Pages and masks share one folder and are told apart by their texture names alone. LoadAtlas
    // looks for the page name and the page name plus maskAffix, so the textures must carry those
    // names.
    if (txAtlases.empty() && txMAtlases.empty()) return;
    const std::string folder = basePath + "/Rigs/" + gameObjectNameOfPicture() + "/";
    for (const auto* list : {&txAtlases, &txMAtlases})
        for (const Texture2DRef& t : *list)
            if (t) Save(t, folder + t->name() + ".png");
}

void P005Draw::SaveBoard(const std::string& basePath) {
    const std::string folder = basePath + "/Rigs/" + DrawIconName + "_Board/";
    // The mask's suffix, fallback included, must stay the same as in LoadBoard, which otherwise
    // would not find the mask and would skip the whole board.
    const std::string mask = targetAnim.Get() ? targetAnim->maskAffix : std::string("_mask");
    Save(txBoard, folder + DrawIconName + ".png");
    Save(txMBoard, folder + DrawIconName + mask + ".png");
}

void P005Draw::SaveIcon(const std::string& basePath) {
    for (const Texture2DRef& t : {txIcon, txIconBg})
        if (t) Save(t, basePath + "/Icons/" + t->name() + ".png");
}

std::shared_ptr<engine::Texture2D> P005Draw::SaveTextures(const std::string& basePath) {
    SaveAtlas(basePath);
    SaveBoard(basePath);
    SaveIcon(basePath);
    // The photo is captured afresh here and not in CompleteTextures. It spans the whole canvas
    // with both layers, and it is returned even if null.
    const Vector2 canvas = board.Get() ? board->CanvasSize() : Vector2{0, 0};
    auto photo = Capture(canvas, engine::LayerMask::GetMask({"Background", "Drawing"}), false, false);
    Save(photo, basePath + "/SavedDraw.png");
    return photo;
}

// Names the folder SaveAtlas writes to. LoadAtlas reads from a folder named by DrawIconName, so
// the picture's object must bear that same name for its pages to be found again.
std::string P005Draw::gameObjectNameOfPicture() const {
    const auto* p = targetAnim.Get();
    return p ? p->gameObject()->name() : DrawIconName;
}

void P005Draw::LoadAtlas(const std::string& basePath) {
    SkeletonPainter::SkeletonAnimationPainter* p = targetAnim.Get();
    if (p == nullptr) return;
    const std::string folder = basePath + "/Rigs/" + DrawIconName;
    std::vector<Texture2DRef> pages, masks;
    engine::SkeletonAnimation* a = anim.Get();
    if (a == nullptr || !a->skeletonDataAsset) return;
    // Goes by the pages the skeleton uses, not by the files in the folder, so stray files are
    // ignored. A page "cat.png" with the affix "_mask" looks for "cat.png" and "cat_mask.png".
    for (const auto& atlas : a->skeletonDataAsset->atlasAssets()) {
        if (!atlas) continue;
        for (const auto& page : atlas->pages()) {
            const std::string name = WithoutExtension(page->name);
            if (const std::string file = folder + "/" + name + ".png"; Exists(file))
                if (auto t = Texture2DIO::LoadTexture2DByIO(file)) {
                    t->SetName(name);
                    pages.push_back(t);
                }
            // Looked up apart from the page itself, so a page may come without its mask or the
            // reverse. The two lists therefore need not match index by index; the texture names
            // tell which page each belongs to.
            if (const std::string file = folder + "/" + name + p->maskAffix + ".png"; Exists(file))
                if (auto t = Texture2DIO::LoadTexture2DByIO(file)) {
                    t->SetName(name + p->maskAffix);
                    masks.push_back(t);
                }
        }
    }
    // Masks alone are not applied; with no page read, the picture keeps the atlases it has.
    if (pages.empty()) return;
    p->ReflashAtlases(pages, masks);
}

void P005Draw::LoadBoard(const std::string& basePath) {
    auto* b = board.Get();
    if (b == nullptr) return;
    const std::string folder = basePath + "/Rigs/" + DrawIconName + "_Board/";
    const std::string file = folder + DrawIconName + ".png";
    // No saved file is the normal case for a picture never completed, so it returns without a log.
    if (!Exists(file)) return;
    const std::string mask = targetAnim.Get() ? targetAnim->maskAffix : std::string("_mask");
    auto paint = Texture2DIO::LoadTexture2DByIO(file);
    auto particles = Exists(folder + DrawIconName + mask + ".png") ? Texture2DIO::LoadTexture2DByIO(folder + DrawIconName + mask + ".png")
                                                                   : nullptr;
    // A board without its mask file is not restored.
    if (paint && particles) b->SetRtFromTex(paint, particles);
}
