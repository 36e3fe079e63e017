#pragma once
// Reading and writing the game's PNG pictures (paintings, thumbnails, drawn hats) and copying textures.
//
// The cache only knows the textures it handed out: it holds them weakly, so a picture nothing else holds
// is freed. A freshly decoded texture has no name and enters the cache under "", "_", "__" ..., never
// under its path, so a load always reads the file afresh: the room's picture frame and the chooser see a
// picture that was rewritten since they last loaded it. Main thread only.

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace engine {
class RenderTexture;
}

class Texture2DIO {
public:
    // A pixel whose alpha is above this counts as opaque in FixTransparency.
    static constexpr int LOW_ALPHA = 0;

    // Writes the texture as PNG to url (through a temporary file beside it, so an interrupted write keeps
    // the old picture whole), creating its folder. False with a log line when the folder cannot be made
    // ("Create <folder> fail!!"), the texture cannot be encoded or the write fails.
    static bool SaveTexture(const engine::Texture2D& texture, const std::string& url);
    // The picture at url, decoded to RGBA (clamped, linear, no mipmaps); none when the file is missing
    // (logged "Load <url> fail!"), or, silently, when it does not decode or has one pixel or fewer.
    static std::shared_ptr<engine::Texture2D> LoadTexture2DByIO(const std::string& url);
    // Enters the texture under key, prefixing "_" while a live texture holds the key.
    static void AddToCache(std::string key, const std::shared_ptr<engine::Texture2D>& texture2D);
    // Forgets every entry. The cache owns nothing, so a texture lives on as long as its holders keep it.
    static void Clear();
    // The live texture under key, or none (tests and the "already cached" check of a load).
    static std::shared_ptr<engine::Texture2D> Cached(const std::string& key);
    // Number of entries whose texture is still alive.
    static int LiveCount();

    // The whole of rt read back into a new texture of its size (rows in the same order as a texture's and
    // a capture's), cached under rt's name and the local time as "yyyyMMddHHmmss". None for none.
    static std::shared_ptr<engine::Texture2D> RenderTextureToTexture2D(
        const std::shared_ptr<engine::RenderTexture>& rt, engine::TextureFormat format = engine::TextureFormat::RGBA32);
    // Copies t over the whole of rt.
    static void RenderingTexture2D(const engine::Texture2D& t, const std::shared_ptr<engine::RenderTexture>& rt);
    // A scaled copy (bilinear samples), or an exact copy when scale is 1 within 0.00001; cached like
    // a readback. None for none.
    static std::shared_ptr<engine::Texture2D> ZoomTexture2D(const std::shared_ptr<engine::Texture2D>& src, float scale);
    // A copy in which transparent pixels next to opaque ones (up to four steps away in row order) take
    // their neighbours' average colour with alpha 0, so filtering at shape edges shows no dark fringe.
    static std::shared_ptr<engine::Texture2D> FixTransparency(const engine::Texture2D& tex);
    // A rectangle of the render texture in a new texture (RGBA when transparent, else RGB); not cached.
    // None with an error line for none.
    static std::shared_ptr<engine::Texture2D> ClipRenderTextureToTexture2D(
        const std::shared_ptr<engine::RenderTexture>& renderTexture, const engine::Rect& rect, bool isTransparent);
};
