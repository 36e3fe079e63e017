/*
 * Checks where a web image gets its picture, when it gives up, and how its mesh, native size and
 * rounding are worked out. A fetch test sets up a route or provider, assigns url and then runs
 * frames, since the work happens over time. The loopback server's request log tells a real fetch
 * from an answer by the provider. The geometry and rounding tests need no server and call the
 * components directly.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "panels/promotion/RoundScript.h"
#include "panels/promotion/WebImage.h"
#include "support/LoopbackFixture.h"

namespace {

using testsupport::ScriptedAnswer;

class WebImageTest : public testsupport::LoopbackFixture {
protected:
    void SetUp() override {
        LoopbackFixture::SetUp();
        // Reachability is static state that one test switches off, so it is reset here and again
        // in TearDown to keep it from leaking into other tests.
        engine::Device::ResetForTests();
        canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    }
    void TearDown() override {
        LoopbackFixture::TearDown();
        engine::Device::ResetForTests();
    }
    // Builds a real PNG, 10 pixels high, that the image has to decode. Only the width matters to
    // the tests: 64 is accepted and 40 is refused.
    static ScriptedAnswer Picture(int width) {
        auto texture = engine::Texture2D::Create(width, 10);
        texture->Fill(engine::Color(0.1f, 0.8f, 0.3f, 1));
        const auto png = texture->EncodeToPNG();
        auto answer = ScriptedAnswer::Status(200, std::string(png.begin(), png.end()));
        answer.contentType = "image/png";
        return answer;
    }
    // The 100 by 100 rectangle is what the mesh, native size and radius numbers below are worked
    // from.
    WebImage* Make(const char* name = "Icon") {
        auto* go = engine::GameObject::Create(name, canvas->gameObject());
        go->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
        return go->AddComponent<WebImage>();
    }
    // Frames until every fetch has ended (the tries are half a second apart).
    void Run(double seconds = 2) {
        // Time is counted in microseconds of the fixture's clock, so 2 s is 2,000,000. The loop
        // ends only once Settle or Step has moved that clock on.
        const auto until = clock().nowMicros() + std::int64_t(seconds * 1e6);
        while (clock().nowMicros() < until) {
            Settle();
            Step();
        }
    }
    std::size_t Gets(const std::string& path) { return server().Requests("GET", path).size(); }

    engine::Canvas* canvas = nullptr;
};

TEST_F(WebImageTest, APictureSixtyFourWideIsShownAndHandedToTheCacheOnce) {
    server().Route("GET", "/p64.png", Picture(64));
    WebImage* image = Make();
    std::vector<std::string> cached;
    // By the time this is called the image already holds the texture, as the comparison inside
    // shows. With dispose false the receiver must not free it.
    image->cacheImageAction = [&](std::shared_ptr<engine::Texture2D> t, const std::string& url, bool dispose) {
        EXPECT_FALSE(dispose) << "the image shows it";
        EXPECT_EQ(t, std::static_pointer_cast<engine::Texture2D>(image->texture));
        cached.push_back(url);
    };
    image->url = server().Url("/p64.png");
    Run();
    // Assigning the same address again must start no second fetch and make no second call to the
    // cache action.
    image->url = server().Url("/p64.png");
    Run();
    EXPECT_EQ(Gets("/p64.png"), 1u) << "the same address is fetched once";
    ASSERT_NE(image->texture, nullptr);
    EXPECT_EQ(image->texture->width(), 64);
    EXPECT_EQ(cached, std::vector<std::string>{server().Url("/p64.png")});
    EXPECT_TRUE(image->mIsSucceed);

    // After a fetch of its own succeeded, a new address without a provider fetches nothing.
    server().Route("GET", "/other.png", Picture(128));
    image->url = server().Url("/other.png");
    Run();
    EXPECT_EQ(Gets("/other.png"), 0u);
    // The new address is recorded although nothing was fetched, so mCachUrl and the picture on
    // show can differ: here the texture is still the 64-wide one.
    EXPECT_EQ(image->mCachUrl, server().Url("/other.png"));
    EXPECT_EQ(image->texture->width(), 64);
}

TEST_F(WebImageTest, AProviderAnswersFirstAndAFailingAddressIsTriedThreeTimes) {
    // Each failed try logs an error, which would otherwise fail the test.
    failOnErrorLogs = false;
    WebImage* image = Make();
    auto provided = engine::Texture2D::Create(90, 90);
    std::vector<std::string> asked;
    // A null answer sends the image on to its own fetch; a texture is shown at once with no
    // request to the server.
    image->fetchImageAction = [&](const std::string& url) -> std::shared_ptr<engine::Texture2D> {
        asked.push_back(url);
        return url.find("known") != std::string::npos ? provided : nullptr;
    };
    image->url = server().Url("/known.png");
    Run(0.2);
    EXPECT_EQ(image->texture, provided);
    EXPECT_EQ(Gets("/known.png"), 0u);

    // The provider has none: three tries of its own, then it gives up; a narrow picture is no success.
    server().Route("GET", "/narrow.png", Picture(40));
    image->url = server().Url("/missing.png");
    // Three tries half a second apart fit well within 3 s, so a fourth would be counted too.
    Run(3);
    EXPECT_EQ(Gets("/missing.png"), 3u);
    EXPECT_EQ(CountLogs(engine::LogType::Error, "failed to fetch: " + server().Url("/missing.png")), 3);
    image->url = server().Url("/narrow.png");
    Run(3);
    // The server answers 200 each time, yet a 40-wide picture counts as a failed try and is asked
    // for again.
    EXPECT_EQ(Gets("/narrow.png"), 3u);
    EXPECT_FALSE(image->mIsSucceed);
    // Failed addresses leave the last good picture in place, here the provider's 90-wide one.
    EXPECT_EQ(image->texture, provided);
    // The provider is asked once per address, not once per try: known, missing and narrow make
    // three, against six requests to the server.
    EXPECT_EQ(asked.size(), 3u);

    // Without network the image does not try.
    engine::Device::SetReachability(engine::NetworkReachability::NotReachable);
    image->url = server().Url("/offline.png");
    Run(2);
    EXPECT_EQ(Gets("/offline.png"), 0u);
}

TEST_F(WebImageTest, TheExtendInsetsThePictureAndAddsToItsNativeSize) {
    WebImage* image = Make();
    // Square corners keep the mesh's largest x and y on its plain edges.
    image->Radius = 0;
    image->SetExtend({20, 10});
    std::vector<engine::Vertex> v;
    std::vector<std::uint32_t> idx;
    image->FillMesh(v, idx);
    float maxX = 0, maxY = 0;
    for (const auto& p : v) {
        maxX = std::max(maxX, p.position.x);
        maxY = std::max(maxY, p.position.y);
    }
    // Half the extend comes off each side: 50 - 20 / 2 = 40 across and 50 - 10 / 2 = 45 up.
    EXPECT_FLOAT_EQ(maxX, 40);
    EXPECT_FLOAT_EQ(maxY, 45);

    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), engine::Vector2(100, 100)) << "nothing without a texture";
    image->texture = engine::Texture2D::Create(64, 32);
    image->rectTransform()->SetAnchorMin({0.2f, 0.3f});
    image->rectTransform()->SetAnchorMax({0.8f, 0.9f});
    image->SetNativeSize();
    // The whole extend is added to the texture's size: 64 + 20 = 84 and 32 + 10 = 42.
    EXPECT_EQ(image->rectTransform()->sizeDelta(), engine::Vector2(84, 42));
    // Stretched anchors would add a share of the parent to sizeDelta, so they are drawn together
    // to make it the true size.
    EXPECT_EQ(image->rectTransform()->anchorMax(), image->rectTransform()->anchorMin());
}

TEST_F(WebImageTest, TheRoundScriptGivesItsImageOneRadius) {
    auto* go = engine::GameObject::Create("Rounded", canvas->gameObject());
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
    auto* round = go->AddComponent<_RoundScript>();
    auto* image = go->GetComponent<engine::RoundCornerRawImage>();
    ASSERT_NE(image, nullptr) << "added when missing";
    // Four different radii are set first, so the loop shows that SetRadius overrides every corner.
    image->SetCornerRadii(3, 4, 5, 6);
    round->SetRadius(22);
    for (auto corner : {engine::RoundCornerRawImage::BottomLeft, engine::RoundCornerRawImage::TopLeft,
                        engine::RoundCornerRawImage::TopRight, engine::RoundCornerRawImage::BottomRight})
        EXPECT_FLOAT_EQ(image->RadiusUsed(corner, 100, 100), 22);
    // On an object with a web image it rounds that one.
    WebImage* web = Make("Web");
    auto* second = web->gameObject()->AddComponent<_RoundScript>();
    second->SetRadius(7);
    // The script must take the image already on the object instead of adding another, or the
    // radius would go to the wrong one.
    EXPECT_EQ(second->image(), web);
    EXPECT_FLOAT_EQ(web->Radius, 7);
}

} // namespace
