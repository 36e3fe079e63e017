// The placeholder art's labels: where they stand and how large they are drawn, for the pictures that
// are shown small or cut short.
#include "ArtStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "BitmapFont.h"

namespace {

const nlohmann::json& LabelOf(const nlohmann::json& picture) {
    for (const nlohmann::json& shape : picture["shapes"])
        if (shape["type"] == "text") return shape;
    static const nlohmann::json none;
    ADD_FAILURE() << "no label in " << picture.dump();
    return none;
}

TEST(ArtStyleLabels, ATilesLabelStandsWhollyInsideItsFrameAtAnySize) {
    struct Case {
        int size;
        const char* label;
    };
    // A short word on a small tile is drawn at three times the font; long keys come out smaller.
    for (const Case& c : {Case{96, "ITEM"}, Case{96, "ITEM ON"}, Case{128, "hair_021"}, Case{160, "GIFT"}, Case{48, "A"}}) {
        SCOPED_TRACE(std::string(c.label) + " on " + std::to_string(c.size));
        const nlohmann::json picture = content::StyledPicture({"tile", c.size, c.size, "#80a040", c.label, ""});
        const nlohmann::json& label = LabelOf(picture);
        const int scale = label["scale"].get<int>();
        const float frame = std::max(1.0f, float(c.size) / 24.0f) * 1.5f;
        const float foot = label["y"].get<float>() + float(content::kGlyphHeight * scale) / 2.0f;
        EXPECT_LE(foot, float(c.size) - frame);
        // Still at the tile's foot: its lower half.
        EXPECT_GT(label["y"].get<float>(), float(c.size) / 2.0f);
    }
}

TEST(ArtStyleLabels, AShortLabelGrowsToTheLabelScaleWhereItFitsTheWidth) {
    struct Case {
        int size;
        const char* label;
        int labelScale;
        int scale;
    };
    // A thought bubble's icons are 128 pixels, shown a fraction of that, and drawn up to five times the font.
    for (const Case& c : {Case{128, "GROW", 3, 3}, Case{128, "GROW", 5, 4}, Case{128, ":)", 5, 5}, Case{128, "HUNGRY", 5, 3},
                          Case{64, "LOVE", 5, 2}}) {
        SCOPED_TRACE(std::string(c.label) + " on " + std::to_string(c.size) + " up to " + std::to_string(c.labelScale));
        content::StyleSpec spec{"icon", c.size, c.size, "#c04080", c.label, ""};
        spec.labelScale = c.labelScale;
        const nlohmann::json picture = content::StyledPicture(spec);
        const nlohmann::json& label = LabelOf(picture);
        const int scale = label["scale"].get<int>();
        EXPECT_EQ(scale, c.scale);
        const int width = int(label["text"].get<std::string>().size()) * (content::kGlyphWidth + 1) * scale - scale;
        EXPECT_LE(width, c.size);
    }
}

} // namespace
