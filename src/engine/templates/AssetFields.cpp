// The codecs of the assets that are not plain files (LinkFields.h): sprites cut from pictures, fonts by
// name and materials by shader.
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/templates/LinkFields.h"
#include "engine/text/Font.h"

namespace engine {

namespace {

// An asset path as the generic link form has it: "path" or {"asset": "path"}.
const Json* AssetPath(const Json& in) {
    // The answer points into `in` and is valid only as long as that value lives. An object whose
    // "asset" is not a string gives null, like any other form.
    if (in.is_string()) return &in;
    if (in.is_object())
        if (auto it = in.find("asset"); it != in.end() && it->is_string()) return &*it;
    return nullptr;
}

// A missing member counts as success and leaves `value` at the caller's default; only a member
// that is present and unreadable fails.
template <class T>
bool ReadMember(const Json& in, const char* name, T& value) {
    auto it = in.find(name);
    return it == in.end() || FieldCodec<T>::Read(*it, value);
}

} // namespace

void FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v, Json& out) {
    // Null is set first and stays the answer both for an empty pointer and for a sprite that
    // cannot be described below.
    out = nullptr;
    if (!v) return;
    if (std::string path = Resources::PathOf(v.get()); !path.empty()) {
        out = path;
        return;
    }
    // A sprite cut at run time: written as its picture and rectangle when the picture has a path.
    const std::string texture = Resources::PathOf(v->texture().get());
    // A picture without a path could not be found again on reading, so such a sprite is written as
    // null.
    if (texture.empty()) return;
    out = Json::object();
    out["texture"] = texture;
    FieldCodec<Rect>::Write(v->rect(), out["rect"]);
    FieldCodec<Vector2>::Write(v->pivot(), out["pivot"]);
    FieldCodec<float>::Write(v->pixelsPerUnit(), out["pixelsPerUnit"]);
    FieldCodec<Vector4>::Write(v->border(), out["border"]);
}

bool FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& in, std::shared_ptr<Sprite>& v) {
    if (in.is_null()) {
        v.reset();
        return true;
    }
    if (const Json* path = AssetPath(in)) {
        // True means that the JSON had a usable form, not that the asset was found; `v` takes
        // whatever the load answers.
        v = Resources::LoadLink<Sprite>(path->get<std::string>());
        return true;
    }
    if (!in.is_object()) return false;
    auto textureIt = in.find("texture");
    if (textureIt == in.end() || !textureIt->is_string()) return false;
    auto texture = Resources::LoadLink<Texture>(textureIt->get<std::string>());
    if (!texture) {
        v.reset();
        return true; // the resources said why
    }
    // These are the values for members left out: a 256 by 128 picture with no "rect" gives the
    // rectangle 0, 0, 256, 128, with the pivot in its middle.
    Rect rect{0, 0, float(texture->width()), float(texture->height())};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    Vector4 border;
    // Nothing has been stored in `v` yet, so a member of the wrong form leaves the field's
    // previous sprite in place.
    if (!ReadMember(in, "rect", rect) || !ReadMember(in, "pivot", pivot) ||
        !ReadMember(in, "pixelsPerUnit", pixelsPerUnit) || !ReadMember(in, "border", border))
        return false;
    v = Sprite::Create(std::move(texture), rect, pivot, pixelsPerUnit, 0, SpriteMeshType::FullRect, border);
    return true;
}

void FieldCodec<std::shared_ptr<Font>>::Write(const std::shared_ptr<Font>& v, Json& out) {
    // Only the name is written, and Read loads by that same name, so any other state of the font
    // object is not kept.
    out = v ? Json(v->name()) : Json(nullptr);
}

bool FieldCodec<std::shared_ptr<Font>>::Read(const Json& in, std::shared_ptr<Font>& v) {
    if (in.is_null()) {
        v.reset();
        return true;
    }
    if (!in.is_string()) return false;
    // An unknown font is logged by the loader and leaves the default in place.
    v = Font::Load(in.get<std::string>());
    return true;
}

void FieldCodec<std::shared_ptr<Shader>>::Write(const std::shared_ptr<Shader>& v, Json& out) {
    out = v ? Json(v->name()) : Json(nullptr);
}

bool FieldCodec<std::shared_ptr<Shader>>::Read(const Json& in, std::shared_ptr<Shader>& v) {
    if (in.is_null()) {
        v.reset();
        return true;
    }
    if (!in.is_string()) return false;
    v = Shader::Find(in.get<std::string>());
    // An unknown shader is logged and leaves the field null, yet the read succeeds; false is kept
    // for JSON of the wrong kind.
    if (!v) LogError("no shader \"" + in.get<std::string>() + "\" for a template field");
    return true;
}

void FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v, Json& out) {
    out = nullptr;
    if (!v) return;
    // A material with a path is written as that path alone, so values changed on it at run time
    // are not part of the output.
    if (std::string path = Resources::PathOf(v.get()); !path.empty()) {
        out = path;
        return;
    }
    const std::shared_ptr<Shader>& shader = v->shader();
    out = Json::object();
    out["shader"] = shader ? shader->name() : std::string();
    if (!v->name().empty()) out["name"] = v->name();
    // The queue is written only when it differs from the shader's: with a shader at 2000, a
    // material at 2000 leaves it out and one at 2450 writes it. Without a shader, 3000 is the
    // value compared against.
    if (v->renderQueue() != (shader ? shader->renderQueue() : 3000)) out["renderQueue"] = v->renderQueue();
    if (!v->shaderKeywords().empty()) out["keywords"] = v->shaderKeywords();
    // The values this material sets over its shader's defaults.
    Json properties = Json::object();
    if (shader) {
        // The walk follows the shader's declarations, so a value set under an undeclared name is
        // not written, although Read accepts such names.
        for (const ShaderProperty& p : shader->desc().properties) {
            const Material::Value* value = v->FindValue(p.name);
            // No value set on the material means the shader's default applies, and leaving it out
            // keeps that so after reading.
            if (!value) continue;
            switch (p.type) {
            // Numbers, colours and vectors share one four-part value; a plain number sits in its
            // x.
            case ShaderPropertyType::Float: FieldCodec<float>::Write(value->v.x, properties[p.name]); break;
            case ShaderPropertyType::Color:
                FieldCodec<Color>::Write(Color(value->v.x, value->v.y, value->v.z, value->v.w), properties[p.name]);
                break;
            case ShaderPropertyType::Vector: FieldCodec<Vector4>::Write(value->v, properties[p.name]); break;
            case ShaderPropertyType::Texture: {
                const std::string path = Resources::PathOf(value->texture.get());
                // A texture without a path becomes an explicit null, which Read takes as an order
                // to clear that property.
                properties[p.name] = path.empty() ? Json(nullptr) : Json(path);
                break;
            }
            }
        }
    }
    if (!properties.empty()) out["properties"] = std::move(properties);
}

bool FieldCodec<std::shared_ptr<Material>>::Read(const Json& in, std::shared_ptr<Material>& v) {
    if (in.is_null()) {
        v.reset();
        return true;
    }
    if (in.is_string()) {
        // The shader test comes first, so a shader name wins over an asset path with the same
        // text. Text that matches neither also goes to Create.
        const std::string name = in.get<std::string>();
        // A shader by name makes a fresh material; any other text is a material asset's path.
        if (Shader::Exists(name) || !Resources::LinkExists<Material>(name)) v = Material::Create(name); // null (logged) for an unknown shader
        else v = Resources::LoadLink<Material>(name);
        return true;
    }
    if (!in.is_object()) return false;
    // An "asset" member decides alone: "shader", "properties" and the rest are then ignored, and a
    // value that is not a string fails the read.
    if (auto asset = in.find("asset"); asset != in.end()) {
        if (!asset->is_string()) return false;
        v = Resources::LoadLink<Material>(asset->get<std::string>());
        return true;
    }
    auto shaderIt = in.find("shader");
    if (shaderIt == in.end() || !shaderIt->is_string()) return false;
    // The material is built in a local and moved into `v` at the very end, so the failing returns
    // below leave the field as it was.
    auto material = Material::Create(shaderIt->get<std::string>());
    if (!material) {
        v.reset();
        return true;
    }
    std::string name;
    // The -1 is never applied, since the queue is set only if the member is present; otherwise the
    // new material keeps the queue it was created with.
    int queue = -1;
    std::vector<std::string> keywords;
    if (!ReadMember(in, "name", name) || !ReadMember(in, "renderQueue", queue) || !ReadMember(in, "keywords", keywords))
        return false;
    material->SetName(name);
    if (in.contains("renderQueue")) material->SetRenderQueue(queue);
    // Keywords are only switched on here; one that the list leaves out is not switched off.
    for (const std::string& k : keywords) material->EnableKeyword(k);
    if (auto props = in.find("properties"); props != in.end()) {
        if (!props->is_object()) return false;
        const Shader& shader = *material->shader();
        for (const auto& [key, value] : props->items()) {
            // A declared property dictates how its value is read. For an undeclared name the JSON
            // decides: 0.5 is set as a number, an object is read as a colour, and a string or null
            // is treated as a texture.
            const ShaderProperty* p = shader.FindProperty(key);
            // Each property is judged by itself: one that does not fit is logged and left out
            // while the others still apply, unlike the members above, where a bad value fails the
            // whole read.
            bool fits = true;
            // Undeclared names still reach the material as plain numbers or colours.
            const ShaderPropertyType type = p ? p->type
                : value.is_number()           ? ShaderPropertyType::Float
                : value.is_object()           ? ShaderPropertyType::Color
                                              : ShaderPropertyType::Texture;
            switch (type) {
            case ShaderPropertyType::Float: {
                float f = 0;
                if ((fits = FieldCodec<float>::Read(value, f))) material->SetFloat(key, f);
                break;
            }
            case ShaderPropertyType::Color: {
                // Reading starts from the material's present colour, so any part the codec does
                // not fill in keeps its value. The vector case works the same way.
                Color c = material->GetColor(key);
                if ((fits = FieldCodec<Color>::Read(value, c))) material->SetColor(key, c);
                break;
            }
            case ShaderPropertyType::Vector: {
                Vector4 x = material->GetVector(key);
                if ((fits = FieldCodec<Vector4>::Read(value, x))) material->SetVector(key, x);
                break;
            }
            case ShaderPropertyType::Texture:
                // Null clears the texture and a path in either link form loads one; any other
                // value, such as a number for a declared texture, does not fit.
                if (value.is_null()) material->SetTexture(key, nullptr);
                else if (const Json* path = AssetPath(value)) material->SetTexture(key, Resources::LoadLink<Texture>(path->get<std::string>()));
                else fits = false;
                break;
            }
            if (!fits) LogWarning("Material " + shaderIt->get<std::string>() + ": property " + key + " does not fit, left out");
        }
    }
    v = std::move(material);
    return true;
}

} // namespace engine
