#pragma once
// A small paintable character built in code, for the skeleton painter tests: every part is a region, a
// slot and a region attachment of one name on its own bone, most with a "_box" bounding box around it,
// over atlas pages drawn from plain colours. The object is scaled by 100, so one page pixel is one world
// unit and, under the painting tests' camera, one screen pixel.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/BoundingBoxAttachment.h"
#include "engine/skeleton/MeshAttachment.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonDataAsset.h"
#include "engine/skeleton/SkeletonUtility.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/skeletonrender/SkeletonRenderer.h"
#include "engine/templates/Resources.h"
#include "painting/Texture2DIO.h"
#include "painting/engine/TexturePainterManager.h"
#include "PaintTestSupport.h"
#include "support/TempDir.h"

namespace painttest {

struct Part {
    std::string name;
    float x = 0, y = 0; // centre on screen, in pixels from the character's origin
    int w = 10, h = 10; // picture size
    bool rotate = false; // stored turned in its page
    int page = 0; // page index (one page per atlas unless pageAtlas says otherwise)
    engine::Color32 color{200, 200, 200, 255};
    std::string box; // a bounding box of this name around the part ("" none)
    bool showRegion = true; // the slot shows the region in the setup pose
};

struct CharacterSpec {
    std::vector<Part> parts;
    int atlasCount = 1;
    // The atlas of every page, in page order (empty: page i is atlas i's only page); a page right after
    // another of the same atlas is that atlas's second page ("painted0_2.png").
    std::vector<int> pageAtlas;
    int pageSize = 64;
    // A "<part>_mesh" slot showing the part through a grid mesh named after it.
    std::string meshOf;
    // Extra bounding boxes on the root bone: name and rectangle (x, y, w, h) in pixels.
    std::vector<std::pair<std::string, engine::Rect>> boxes;
};

// Every part's block is laid left to right on its page, a row of 16 pixels high per 8 parts.
struct Character {
    std::shared_ptr<engine::SkeletonDataAsset> asset;
    std::vector<std::shared_ptr<engine::Atlas>> atlases;
    std::vector<std::shared_ptr<engine::Texture2D>> pages;
};

inline std::shared_ptr<engine::BoundingBoxAttachment> Box(const std::string& name, engine::Rect r) {
    auto box = std::make_shared<engine::BoundingBoxAttachment>(name);
    const float x0 = r.x / 100, y0 = r.y / 100, x1 = (r.x + r.width) / 100, y1 = (r.y + r.height) / 100;
    box->weights.vertices = {x0, y0, x1, y0, x1, y1, x0, y1};
    box->weights.worldVerticesLength = 8;
    return box;
}

inline Character MakeCharacter(const CharacterSpec& spec) {
    using namespace engine;
    Character c;
    auto data = std::make_shared<SkeletonData>();
    data->name = "painted";
    data->scale = 0.01f;
    data->bones.push_back(BoneData{.name = "root", .index = 0});
    std::vector<std::shared_ptr<AtlasPage>> pages;
    std::vector<int> pageAtlas = spec.pageAtlas;
    if (pageAtlas.empty())
        for (int a = 0; a < spec.atlasCount; ++a) pageAtlas.push_back(a);
    for (int a = 0; a < spec.atlasCount; ++a) c.atlases.push_back(std::make_shared<Atlas>());
    for (std::size_t i = 0; i < pageAtlas.size(); ++i) {
        const int a = pageAtlas[i];
        const bool again = i > 0 && pageAtlas[i - 1] == a;
        const std::string name = "painted" + std::to_string(a) + (again ? "_2" : "");
        auto texture = Texture2D::Create(spec.pageSize, spec.pageSize);
        texture->Fill(Color(0, 0, 0, 0));
        texture->SetName(name);
        auto page = c.atlases[std::size_t(a)]->AddPage(AtlasPage{name + ".png", spec.pageSize, spec.pageSize});
        page->rendererObject = MakeSkeletonPageMaterial(texture);
        c.pages.push_back(texture);
        pages.push_back(page);
    }
    std::vector<int> nextX(pages.size(), 0);
    auto skin = std::make_shared<Skin>("default");
    for (const Part& part : spec.parts) {
        const int bone = int(data->bones.size());
        data->bones.push_back(BoneData{.name = part.name + "Bone", .index = bone, .parent = 0, .x = part.x / 100, .y = part.y / 100});
        const int slot = int(data->slots.size());
        data->slots.push_back(SlotData{.name = part.name, .index = slot, .bone = bone, .attachmentName = part.showRegion ? part.name : ""});
        const int sw = part.rotate ? part.h : part.w, sh = part.rotate ? part.w : part.h;
        int& x = nextX[std::size_t(part.page)];
        const int px = x % 48, py = (x / 48) * 16;
        x += 16;
        // The picture: the part's colour, with its top-left 2 x 2 pixels outside the shape.
        auto& texture = c.pages[std::size_t(part.page)];
        for (int j = 0; j < sh; ++j)
            for (int i = 0; i < sw; ++i) {
                const bool corner = i < 2 && j >= sh - 2;
                texture->SetPixel(px + i, spec.pageSize - py - sh + j, corner ? Color(0, 0, 0, 0) : part.color.ToColor());
            }
        auto region = c.atlases[std::size_t(pageAtlas[std::size_t(part.page)])]->AddRegion(
            AtlasRegion{.name = part.name, .page = pages[std::size_t(part.page)], .x = px, .y = py, .width = part.w, .height = part.h, .rotate = part.rotate});
        auto ra = std::make_shared<RegionAttachment>(part.name);
        ra->path = part.name;
        ra->width = float(part.w) / 100;
        ra->height = float(part.h) / 100;
        ra->SetRegion(region);
        ra->UpdateOffset();
        skin->SetAttachment(slot, part.name, ra);
        if (!part.box.empty())
            skin->SetAttachment(slot, part.box, Box(part.box, {-part.w / 2.0f, -part.h / 2.0f, float(part.w), float(part.h)}));
        if (part.name == spec.meshOf) {
            const int meshSlot = int(data->slots.size());
            data->slots.push_back(SlotData{.name = part.name + "_mesh", .index = meshSlot, .bone = bone, .attachmentName = part.name});
            auto mesh = std::make_shared<MeshAttachment>(part.name);
            MeshGeometry g;
            const float hw = float(part.w) / 200, hh = float(part.h) / 200;
            g.weights.vertices = {-hw, -hh, hw, -hh, hw, hh, -hw, hh};
            g.weights.worldVerticesLength = 8;
            g.triangles = {0, 1, 2, 2, 3, 0};
            g.regionUVs = {0, 0, 1, 0, 1, 1, 0, 1};
            g.hullLength = 8;
            g.width = float(part.w);
            g.height = float(part.h);
            mesh->SetGeometry(std::move(g));
            mesh->SetRegion(region);
            mesh->UpdateUVs();
            skin->SetAttachment(meshSlot, part.name, mesh);
        }
    }
    for (const auto& [name, rect] : spec.boxes) {
        const int slot = int(data->slots.size());
        data->slots.push_back(SlotData{.name = "hit" + std::to_string(slot), .index = slot, .bone = 0});
        skin->SetAttachment(slot, name, Box(name, rect));
    }
    for (auto& t : c.pages) t->Apply(false);
    data->skins = {skin};
    data->defaultSkin = skin;
    for (const char* name : {"aniIdle", "ani01", "ani02"}) data->animations.push_back(std::make_shared<Animation>(name, 1.0f));
    data->atlases = c.atlases;
    c.asset = SkeletonDataAsset::FromData(data);
    return c;
}

// The character's object: skeleton, bone utility and renderer, bones built, scaled to pixels.
inline engine::GameObject* CharacterObject(const Character& c, const std::string& name = "Character") {
    auto* go = engine::GameObject::Create(name);
    go->transform()->SetLocalScale({100, 100, 1});
    auto* sa = go->AddComponent<engine::SkeletonAnimation>();
    sa->skeletonDataAsset = c.asset;
    sa->Initialize();
    go->AddComponent<engine::SkeletonRenderer>();
    go->AddComponent<engine::SkeletonUtility>()->BuildBones();
    return go;
}

// A white pen image, as the shipped ones: "_Color" tints it.
inline std::shared_ptr<engine::Texture2D> WhitePen(int size) {
    auto t = engine::Texture2D::Create(size, size);
    t->Fill(engine::Color(1, 1, 1, 1));
    t->Apply(false);
    return t;
}

// The painting fixture with the shipped particle setting among the resources.
class SkeletonPaintFixture : public PaintFixture {
protected:
    void SetUp() override {
        PaintFixture::SetUp();
        if (IsSkipped()) return;
        engine::Files::WriteText((dir / "RigParticleSetting.json").string(),
                                 R"({"pLight": 1.0, "pPhase": 0, "pFrequency": 1.5})");
        engine::Folders::SetResources(dir.Path());
        engine::Resources::Unload("RigParticleSetting");
        SkeletonPainter::TexturePainterManager::ResetParticleSetting();
    }
    void TearDown() override {
        SkeletonPainter::TexturePainterManager::ResetParticleSetting();
        Texture2DIO::Clear();
        PaintFixture::TearDown();
    }
    // The screen point over a pixel of the character (pixels from its origin, y up).
    engine::Vector3 At(float x, float y) const { return camera->WorldToScreenPoint({x, y, 0}); }

    testsupport::TempDir dir{"skeleton_paint"};
};

} // namespace painttest
