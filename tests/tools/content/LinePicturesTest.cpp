// The line pictures' rule: a part list becomes a rig and a template that follow the painting engine's
// naming rules (painted regions, level boxes, a mesh slot, ink above every part).
#include "LinePictures.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "RigSynth.h"

namespace {

using nlohmann::json;

// Parsed anew on each call, so a test may alter its copy without touching another's. Five parts
// lie on four levels because both ears share level 3. The tail is 20 wide and 80 high, and the
// nose alone asks for a mesh; the checks below lean on these facts.
json PartList() {
    return json::parse(R"({"pageSize": 128, "parts": [
        {"part": "body", "level": 1, "shape": "ellipse", "bone": "body", "x": 0, "y": -40, "w": 100, "h": 70},
        {"part": "tail", "level": 2, "shape": "rect", "bone": "tail", "x": 70, "y": -40, "w": 20, "h": 80},
        {"part": "earL", "level": 3, "shape": "triangle", "bone": "earL", "x": -30, "y": 40, "w": 30, "h": 30},
        {"part": "earR", "level": 3, "shape": "triangle", "bone": "earR", "x": 30, "y": 40, "w": 30, "h": 30},
        {"part": "nose", "level": 4, "shape": "diamond", "bone": "body", "x": 0, "y": -30, "w": 24, "h": 16, "mesh": true}]})");
}

TEST(LinePictures, APartListBecomesPaintedPartsBoxesInkAMeshSlotAndAnimationsPerLevel) {
    const content::RigFiles files = content::SynthesizeRig(content::LinePictureRig(PartList()), "pic");
    const json skeleton = json::parse(files.skeletonJson), atlas = json::parse(files.atlasJson);
    // Names are collected into sets, so the checks for presence do not depend on the order in
    // which the rig lists its regions, slots or attachments.
    std::set<std::string> regions, turned, slots, boxes, meshes, animations;
    for (const auto& page : atlas["pages"])
        for (const auto& r : page["regions"]) {
            regions.insert(r["name"]);
            // An atlas region may leave "rotate" out; a missing key reads as not turned.
            if (r.value("rotate", false)) turned.insert(r["name"]);
        }
    for (const auto& s : skeleton["slots"]) slots.insert(s["name"]);
    for (const auto& a : skeleton["skins"][0]["attachments"]) {
        // Slot and attachment name are kept together because they differ: the box "body_box_1"
        // hangs in the slot "body_draw_1", and the nose's mesh hangs in a slot with "_mesh" added.
        if (a["type"] == "boundingbox") boxes.insert(a["slot"].get<std::string>() + "/" + a["name"].get<std::string>());
        if (a["type"] == "mesh") meshes.insert(a["slot"].get<std::string>() + "/" + a["name"].get<std::string>());
    }
    for (const auto& a : skeleton["animations"]) animations.insert(a["name"]);
    // A painted region is named part, "_draw_" and level, so the body on level 1 gives
    // "body_draw_1". Its ink has the part's name and "Line", with no level.
    for (const char* r : {"body_draw_1", "tail_draw_2", "earL_draw_3", "earR_draw_3", "nose_draw_4", "bodyLine", "tailLine", "noseLine"})
        EXPECT_TRUE(regions.count(r)) << r;
    EXPECT_TRUE(turned.count("tail_draw_2")) << "the tall tail is stored turned";
    EXPECT_FALSE(turned.count("nose_draw_4")) << "a mesh part is never turned";
    EXPECT_GE(files.pages.size(), 2u) << "the parts overflow one 128 page";
    EXPECT_TRUE(boxes.count("body_draw_1/body_box_1"));
    EXPECT_TRUE(boxes.count("earR_draw_3/earR_box_3"));
    EXPECT_TRUE(meshes.count("nose_draw_4_mesh/nose_draw_4"));
    EXPECT_TRUE(slots.count("nose_draw_4"));
    // The nose keeps its own slot, but with no attachment in the setup pose. With one, the nose
    // would be shown by that slot and by the mesh slot at once.
    for (const auto& s : skeleton["slots"])
        if (s["name"] == "nose_draw_4") EXPECT_FALSE(s.contains("attachment")) << "the mesh shows the nose, not its own slot";
    // Every ink slot comes after every painted one, so the lines lie on top.
    bool inkSeen = false;
    // Slots are listed from back to front. Once the first ink slot has been met, inkSeen stays
    // true, and a later slot without "Line" in its name fails.
    for (const auto& s : skeleton["slots"]) {
        const std::string name = s["name"];
        const bool ink = name.find("Line") != std::string::npos;
        EXPECT_FALSE(inkSeen && !ink) << name << " after the ink";
        inkSeen = inkSeen || ink;
    }
    for (const char* a : {"ani01_LinePicShow01", "aniIdle", "ani01_LinePic_Idle01", "ani01_Level1", "ani01_Level2",
                          "ani01_Level3", "ani01_Level4"})
        EXPECT_TRUE(animations.count(a)) << a;

    const json prefab = content::LinePictureTemplate(PartList(), "pic", "Assets/Game/Pet/Drawpic/Rig/pic.json");
    EXPECT_EQ(prefab["layer"], "Drawing");
    // The painter is reached by its place in the component list, so a component added before it in
    // the template moves this index.
    const json& painter = prefab["components"][3];
    EXPECT_EQ(painter["type"], "SkeletonAnimationPainter");
    EXPECT_EQ(painter["fields"]["autoMatch"]["animationName"], "aniIdle");
    // One match per level, not per part: the five parts give four. Index 2 is therefore level 3,
    // the one both ears share.
    EXPECT_EQ(painter["fields"]["matchs"].size(), 4u);
    EXPECT_EQ(painter["fields"]["matchs"][2]["animationName"], "ani01_Level3");
}

TEST(LinePictures, AnUnusablePartListIsRefusedWithTheReason) {
    struct Case {
        const char* change;
        const char* reason;
    };
    // Each change is laid over the first part, the body. Renaming it "tail" makes it clash with
    // the second part, while "left_ear" brings in the "_" that the generated names use between
    // part, kind and level.
    const Case cases[] = {{R"({"part": "left_ear"})", "may not hold \"_\""},
                          {R"({"shape": "heart"})", "unknown shape \"heart\""},
                          {R"({"level": -1})", "a level of 0 or more"},
                          {R"({"part": "tail"})", "two parts are named \"tail\""}};
    for (const Case& c : cases) {
        json list = PartList();
        // A merge patch replaces the keys it names and keeps the rest, so each case is wrong in
        // one respect. The list is made anew for every case, so the changes do not add up.
        list["parts"][0].merge_patch(json::parse(c.change));
        try {
            // This call has to throw. If it returns, the next line records the failure and the
            // loop goes on to the other cases.
            content::LinePictureRig(list);
            ADD_FAILURE() << c.change << " was taken";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

} // namespace
