/*
 * Moves pictures between PNG files, textures and render textures. Saving encodes in memory before
 * it touches the picture on disk, loading decodes a file into a new texture, and the copying
 * functions read a render target back or resample an existing texture. Loads, full readbacks and
 * scaled copies are entered in one shared map of weak pointers, so the caller must hold the
 * returned shared_ptr or the texture is freed. Readbacks go through ReadFrom, which borrows the
 * current render target and puts it back.
 */
#include "painting/Texture2DIO.h"

#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Folders.h"
#include "engine/render/Graphics.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderTexture.h"

namespace {

std::unordered_map<std::string, std::weak_ptr<engine::Texture2D>>& Cache() {
    // Built on first use, so the map exists even if another file's static initialiser reaches it
    // first.
    static std::unordered_map<std::string, std::weak_ptr<engine::Texture2D>> cache;
    return cache;
}

// The stamp changes once a second, so two readbacks of one texture within a second ask for the
// same key; AddToCache sets them apart while the first is alive.
std::string NowStamp() { return engine::Clock::now().ToText(engine::DateFormat::Compact); }

// Reads the whole active area of rt (or the rectangle) into `into` at (0, 0), then restores the target.
void ReadFrom(const std::shared_ptr<engine::RenderTexture>& rt, const engine::Rect& area, engine::Texture2D& into) {
    auto previous = engine::Graphics::GetRenderTarget();
    // ReadPixels takes its pixels from the bound target, so rt has to be bound before the read.
    // Apply then uploads them, since the read changes only the CPU copy.
    engine::Graphics::SetRenderTarget(rt);
    into.ReadPixels(area, 0, 0, false);
    into.Apply(false);
    engine::Graphics::SetRenderTarget(previous);
}

} // namespace

bool Texture2DIO::SaveTexture(const engine::Texture2D& texture, const std::string& url) {
    const auto slash = url.find_last_of('/');
    // "a/b.png" gives the folder "a"; a bare "b.png" gives an empty folder and skips the creation
    // step.
    const std::string folder = slash == std::string::npos ? std::string() : url.substr(0, slash);
    if (!folder.empty() && !engine::Files::IsDirectory(folder)) {
        engine::Files::CreateDirectories(folder);
        // Success is judged by the folder being there, not by what the creation call reports.
        if (!engine::Files::IsDirectory(folder)) {
            engine::LogError("Create " + folder + " fail!!");
            return false;
        }
    }
    // Encoding comes before the write, so a texture that cannot be encoded leaves the existing
    // file untouched.
    const auto png = texture.EncodeToPNG();
    if (png.empty()) {
        engine::LogError("SaveTexture: cannot encode the picture for " + url);
        return false;
    }
    // Files logs the failing step; the old picture stays whole.
    return engine::Files::AtomicWriteBytes(url, engine::ByteView(png.data(), png.size()));
}

std::shared_ptr<engine::Texture2D> Texture2DIO::LoadTexture2DByIO(const std::string& url) {
    // Hits only while a live texture has been entered under this very path, since the load below
    // enters its result under the texture's own name.
    if (auto cached = Cached(url)) return cached;
    if (!engine::Files::IsFile(url)) {
        engine::LogWarning("Load " + url + " fail!");
        return nullptr;
    }
    const auto bytes = engine::Files::ReadBytes(url);
    if (!bytes) return nullptr;
    // Decoded here rather than through LoadImage so that a broken picture stays silent: it counts as
    // missing to every caller, who shows its own fallback.
    engine::image::DecodedImage image;
    if (!engine::image::Decode(bytes->data(), bytes->size(), image) || image.width * image.height <= 1) return nullptr;
    // The decoded bytes are taken over as they lie, so the format has to match the channel count:
    // three bytes a pixel for RGB24, four for RGBA32.
    auto texture = engine::Texture2D::Create(image.width, image.height,
                                             image.channels == 3 ? engine::TextureFormat::RGB24
                                                                 : engine::TextureFormat::RGBA32,
                                             false, true);
    texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    if (!texture->LoadRawTextureData(image.pixels)) return nullptr;
    texture->Apply(false);
    AddToCache(texture->name(), texture);
    return texture;
}

void Texture2DIO::AddToCache(std::string key, const std::shared_ptr<engine::Texture2D>& texture2D) {
    auto& cache = Cache();
    // With live textures under "a" and "_a", a new "a" is stored as "__a". If the texture under
    // "a" has died, its entry is overwritten and the key stays "a". Dead entries otherwise remain
    // in the map until Clear.
    for (auto it = cache.find(key); it != cache.end() && !it->second.expired(); it = cache.find(key))
        key.insert(key.begin(), '_');
    cache[key] = texture2D;
}

void Texture2DIO::Clear() { Cache().clear(); }

std::shared_ptr<engine::Texture2D> Texture2DIO::Cached(const std::string& key) {
    auto& cache = Cache();
    const auto it = cache.find(key);
    // lock() yields null for a dead texture, so an expired entry looks the same as a missing one.
    return it == cache.end() ? nullptr : it->second.lock();
}

int Texture2DIO::LiveCount() {
    int live = 0;
    for (const auto& [key, texture] : Cache()) live += texture.expired() ? 0 : 1;
    return live;
}

std::shared_ptr<engine::Texture2D> Texture2DIO::RenderTextureToTexture2D(
    const std::shared_ptr<engine::RenderTexture>& rt, engine::TextureFormat format) {
    if (!rt) return nullptr;
    auto texture = engine::Texture2D::Create(rt->width(), rt->height(), format, false);
    ReadFrom(rt, engine::Rect(0, 0, float(rt->width()), float(rt->height())), *texture);
    AddToCache(rt->name() + NowStamp(), texture);
    return texture;
}

void Texture2DIO::RenderingTexture2D(const engine::Texture2D& t, const std::shared_ptr<engine::RenderTexture>& rt) {
    engine::Graphics::Blit(t, rt);
}

std::shared_ptr<engine::Texture2D> Texture2DIO::ZoomTexture2D(const std::shared_ptr<engine::Texture2D>& src,
                                                              float scale) {
    if (!src) return nullptr;
    const int w = src->width(), h = src->height();
    std::shared_ptr<engine::Texture2D> result;
    if (std::fabs(scale - 1.0f) > 0.00001f) {
        // The new size is cut to whole pixels but the samples are spaced by the uncut size. A
        // width of 5 at scale 0.5 gives sw 2.5 and two columns, sampled at 0 / 2.5 = 0 and 1 / 2.5
        // = 0.4.
        const float sw = float(w) * scale, sh = float(h) * scale;
        result = engine::Texture2D::Create(int(sw), int(sh), src->format(), false);
        std::vector<engine::Color> pixels(std::size_t(result->width()) * result->height());
        for (int y = 0; y < result->height(); ++y)
            for (int x = 0; x < result->width(); ++x)
                pixels[std::size_t(y) * result->width() + x] = src->GetPixelBilinear(float(x) / sw, float(y) / sh);
        result->SetPixels(pixels);
    } else {
        result = engine::Texture2D::Create(w, h, src->format(), false);
        // Copying the raw bytes avoids resampling, so no pixel value is rounded.
        result->LoadRawTextureData(src->GetRawTextureData());
    }
    result->Apply();
    AddToCache(src->name() + NowStamp(), result);
    return result;
}

std::shared_ptr<engine::Texture2D> Texture2DIO::FixTransparency(const engine::Texture2D& tex) {
    const int width = tex.width();
    const auto source = tex.GetPixels32();
    const int n = int(source.size());
    // The pass in which each pixel became opaque (0 for the picture's own, -1 not yet). A pixel's colour
    // changes only when it becomes opaque, so a pass reads its neighbours as they were when it began by
    // looking only at those that became opaque in an earlier pass.
    std::vector<std::int8_t> since(std::size_t(n), -1);
    std::vector<engine::Color32> result(std::size_t(n), engine::Color32(0, 0, 0, 0));
    for (int i = 0; i < n; ++i) {
        // With LOW_ALPHA at 0, even a pixel of alpha 1 counts as opaque and keeps its own colour
        // and alpha. Only pixels of alpha 0 are recoloured.
        if (source[std::size_t(i)].a > LOW_ALPHA) {
            since[std::size_t(i)] = 0;
            result[std::size_t(i)] = source[std::size_t(i)];
        }
    }
    // Neighbours are row-order indices, so a row's ends borrow from the ends of the adjacent rows; the
    // bounds below are the ones the painted pictures were made with and stay as they are.
    for (std::int8_t pass = 1; pass <= 4; ++pass) {
        for (int i = 0; i < n; ++i) {
            if (since[std::size_t(i)] >= 0) continue;
            int r = 0, g = 0, b = 0, count = 0;
            auto take = [&](int j) {
                const std::int8_t when = since[std::size_t(j)];
                // Pixels filled in this same pass are left out, which limits the spread to one
                // step a pass and makes the result independent of scan order in that respect.
                if (when < 0 || when >= pass) return;
                r += result[std::size_t(j)].r;
                g += result[std::size_t(j)].g;
                b += result[std::size_t(j)].b;
                ++count;
            };
            if (i >= 2) take(i - 1);
            if (i < n - 1) take(i + 1);
            if (i > width) take(i - width);
            if (i < n - width - 1) take(i + width);
            if (count == 0) continue;
            // Integer average: reds of 200 and 101 give 301 / 2 = 150. Alpha stays 0, so the
            // picture's visible shape does not change.
            result[std::size_t(i)] = engine::Color32(std::uint8_t(r / count), std::uint8_t(g / count),
                                                     std::uint8_t(b / count), 0);
            since[std::size_t(i)] = pass;
        }
    }
    auto fixed = engine::Texture2D::Create(width, tex.height(), engine::TextureFormat::RGBA32, true);
    fixed->SetName(tex.name());
    fixed->SetPixels32(result);
    fixed->Apply();
    return fixed;
}

std::shared_ptr<engine::Texture2D> Texture2DIO::ClipRenderTextureToTexture2D(
    const std::shared_ptr<engine::RenderTexture>& renderTexture, const engine::Rect& rect, bool isTransparent) {
    if (!renderTexture) {
        engine::LogError("Clip RenderTexture: Texture is Null!");
        return nullptr;
    }
    auto texture = engine::Texture2D::Create(int(rect.width), int(rect.height),
                                             isTransparent ? engine::TextureFormat::RGBA32
                                                           : engine::TextureFormat::RGB24,
                                             false);
    engine::Files::CreateDirectories(engine::Folders::persistent());
    ReadFrom(renderTexture, rect, *texture);
    // Leaves no render texture bound, whatever was bound before the call; a caller that was
    // drawing into one must bind it again.
    engine::Graphics::SetRenderTarget(nullptr);
    return texture;
}
