// The UI toolkit's synthetic atlas (PlayerDataBuilder.h): its generated texture, the toolkit's sprite
// shader, their material and the game object carrying the game's UIAtlas with the sprite records.
#include <iterator>
#include <string>
#include <utility>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Cil/Serialization/ScriptJSONSerialization.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/GLTextureSettings.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "Tools/DataBuilder/ShaderBuilder.h"

namespace SyntheticAtlasWriter
{
using namespace DataBuilderObjects;

constexpr int64_t kTexturePathID = 1;
constexpr int64_t kMaterialPathID = 2;
constexpr int64_t kShaderPathID = 3;
constexpr int64_t kScriptPathID = 4;
constexpr const char* kAtlasName = "Synthetic Atlas";
// The shader platform whose programs the shader unpacks to build its runtime shader (OpenGL ES 3).
constexpr uint32_t kShaderPlatformGLES3 = 9;

// Whether (x, row) lies within `width` pixels of the rectangle's edge.
bool InOutline(int32_t x, int32_t row, const SyntheticAtlasSprite& s, int32_t width)
{
    return x < s.x + width || x >= s.x + s.width - width || row < s.y + width || row >= s.y + s.height - width;
}

// The colour of the sprite at (x, row) of the texture (row counted from the top), the point inside it.
ColorRGBAf SpritePixel(const SyntheticAtlasSprite& s, int32_t x, int32_t row)
{
    const std::string name = s.name;
    const int32_t u = x - s.x, v = row - s.y;
    if (name == "Frame")
    {
        const bool sideX = u < s.borderLeft || u >= s.width - s.borderRight;
        const bool sideY = v < s.borderTop || v >= s.height - s.borderBottom;
        if (sideX && sideY)
            return ColorRGBAf(0.9f, 0.2f, 0.2f, 1.0f);
        if (sideX || sideY)
            return ColorRGBAf(1.0f, 0.85f, 0.2f, 1.0f);
        return ColorRGBAf(0.2f, 0.3f + float(v) / 128.0f, 0.9f, 1.0f);
    }
    if (name == "Tile")
    {
        if (InOutline(x, row, s, 2))
            return ColorRGBAf(0.1f, 0.3f, 0.1f, 1.0f);
        const bool light = ((u / 10) + (v / 10)) % 2 == 0;
        return light ? ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f) : ColorRGBAf(0.3f, 0.6f, 0.3f, 1.0f);
    }
    if (name == "Disc")
    {
        const bool left = u < s.width / 2, top = v < s.height / 2;
        if (top)
            return left ? ColorRGBAf(1.0f, 0.2f, 0.2f, 1.0f) : ColorRGBAf(0.2f, 1.0f, 0.2f, 1.0f);
        return left ? ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f) : ColorRGBAf(1.0f, 1.0f, 0.2f, 1.0f);
    }
    if (name == "Framed")
    {
        if (u < s.borderLeft || u >= s.width - s.borderRight)
            return ColorRGBAf(0.8f, 0.2f, 0.8f, 1.0f);
        return ColorRGBAf(0.7f, 0.6f, 0.95f, 1.0f);
    }
    if (name == "LevelBack")
        return InOutline(x, row, s, 1) ? ColorRGBAf(0.8f, 0.8f, 0.85f, 1.0f) : ColorRGBAf(0.2f, 0.25f, 0.3f, 1.0f);
    if (name == "LevelSlot")
        return InOutline(x, row, s, 1) ? ColorRGBAf(0.5f, 0.7f, 1.0f, 1.0f) : ColorRGBAf(0.1f, 0.15f, 0.4f, 1.0f);
    if (name == "LevelFill")
        return InOutline(x, row, s, 1) ? ColorRGBAf(0.05f, 0.35f, 0.1f, 1.0f) : ColorRGBAf(0.3f, 0.9f, 0.3f, 1.0f);
    if (name == "PowerupRowBack")
        return InOutline(x, row, s, 1) ? ColorRGBAf(0.7f, 0.95f, 1.0f, 1.0f) : ColorRGBAf(0.05f, 0.3f, 0.35f, 1.0f);
    if (name == "PowerupRowGlow")
        return InOutline(x, row, s, 1) ? ColorRGBAf(1.0f, 1.0f, 0.7f, 1.0f) : ColorRGBAf(0.9f, 0.6f, 0.1f, 1.0f);
    if (name.rfind("item_icon_", 0) == 0)
    {
        if (InOutline(x, row, s, 1))
            return ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
        if (name == "item_icon_shield")
            return ColorRGBAf(0.2f, 0.4f, 1.0f, 1.0f);
        if (name == "item_icon_sneakers")
            return ColorRGBAf(0.9f, 0.15f, 0.15f, 1.0f);
        return ColorRGBAf(0.6f, 0.2f, 0.8f, 1.0f);
    }
    if (name == "Padded")
        return InOutline(x, row, s, 1) ? ColorRGBAf(0.1f, 0.2f, 0.5f, 1.0f) : ColorRGBAf(0.2f, 0.85f, 0.85f, 1.0f);
    return InOutline(x, row, s, 1) ? ColorRGBAf(0.4f, 0.2f, 0.05f, 1.0f) : ColorRGBAf(1.0f, 0.55f, 0.1f, 1.0f);
}

ColorRGBAf AtlasPixel(int32_t x, int32_t row)
{
    for (const SyntheticAtlasSprite& s : kSyntheticAtlasSprites)
        if (x >= s.x && x < s.x + s.width && row >= s.y && row < s.y + s.height)
            return SpritePixel(s, x, row);
    return ColorRGBAf(0, 0, 0, 0);
}

Texture2D* MakeAtlasTexture()
{
    Texture2D* texture = Make<Texture2D>();
    if (texture == nullptr || !texture->InitTexture(kSyntheticAtlasSize, kSyntheticAtlasSize, kTexFormatRGBA32, 0))
    {
        Fail("the synthetic atlas's texture cannot be made");
        return nullptr;
    }
    texture->SetName(kAtlasName);
    std::vector<ColorRGBAf> pixels;
    pixels.reserve(size_t(kSyntheticAtlasSize) * kSyntheticAtlasSize);
    // Texture rows start at the bottom; the sprite records count from the top.
    for (int32_t y = 0; y < kSyntheticAtlasSize; ++y)
        for (int32_t x = 0; x < kSyntheticAtlasSize; ++x)
            pixels.push_back(AtlasPixel(x, kSyntheticAtlasSize - 1 - y));
    texture->SetPixels(0, 0, kSyntheticAtlasSize, kSyntheticAtlasSize, int32_t(pixels.size()), pixels.data());
    texture->SetFilterMode(kTexFilterBilinear);
    // A UI atlas is drawn facing the screen, one texel to a pixel: anisotropy 0 keeps it out of a
    // quality level's forced anisotropic filtering, which blurs such a texture over two pixels.
    texture->SetAnisoLevel(0);
    texture->SetWrapMode(kTexWrapClamp);
    texture->Apply(false, false);
    return texture;
}

// The sprite records as the JSON text of the atlas's sprite list.
std::string SpriteListText()
{
    std::string text = "{\"mSprites\":[";
    bool first = true;
    for (const SyntheticAtlasSprite& s : kSyntheticAtlasSprites)
    {
        const std::pair<const char*, int32_t> fields[] = {
            {"x", s.x},
            {"y", s.y},
            {"width", s.width},
            {"height", s.height},
            {"borderLeft", s.borderLeft},
            {"borderRight", s.borderRight},
            {"borderTop", s.borderTop},
            {"borderBottom", s.borderBottom},
            {"paddingLeft", s.paddingLeft},
            {"paddingRight", s.paddingRight},
            {"paddingTop", s.paddingTop},
            {"paddingBottom", s.paddingBottom}};
        text += first ? "{" : ",{";
        first = false;
        text += std::string("\"name\":\"") + s.name + "\"";
        for (const auto& field : fields)
            text += std::string(",\"") + field.first + "\":" + std::to_string(field.second);
        text += "}";
    }
    return text + "]}";
}

// The length of the atlas's sprite list; -1 without one.
int32_t SpriteCount(QorvObject* atlas)
{
    QorvObject* list = nullptr;
    if (const QorvField* field = qorv::vm::Class::GetFieldFromName(atlas->klass, "mSprites"))
        qorv::vm::Field::GetValue(atlas, field, &list);
    int32_t count = -1;
    if (list != nullptr)
        if (const QorvField* size = qorv::vm::Class::GetFieldFromName(list->klass, "_size"))
            qorv::vm::Field::GetValue(list, size, &count);
    return count;
}

// The file's own copy of the toolkit's sprite shader at kShaderPathID, ready to draw.
bool AddOwnShader(FileObjects& objects, Shader*& shader)
{
    shader = BuildShader(std::string(GetEngineShaderFolder()) + "/" + kSyntheticAtlasShaderFile, nullptr);
    if (shader == nullptr || std::string(shader->GetName()) != SkarrowUIShaders::kDefaultShaderName)
    {
        if (shader != nullptr)
            Object::DeleteObjectInternal(shader);
        shader = nullptr;
        Fail(std::string("the synthetic atlas needs the shader \"") + SkarrowUIShaders::kDefaultShaderName + "\" from " +
             kSyntheticAtlasShaderFile);
        return false;
    }
    objects[kShaderPathID] = shader;
    // Ready to draw as one read from a file is, so that the material stores the defaults of the
    // properties the shader declares (and so the main texture), as it does once read back. Building
    // the runtime shader frees the parsed form, which the file stores: it is put back.
    const SerializedShader parsed = shader->GetParsedForm();
    const bool ready = PrepareBuiltShaderForPlatform(*shader, kShaderPlatformGLES3) && shader->IsSupported();
    shader->GetParsedForm() = parsed;
    if (!ready)
    {
        Fail(std::string("the synthetic atlas's shader \"") + SkarrowUIShaders::kDefaultShaderName +
             "\" cannot be made ready to draw");
        return false;
    }
    return true;
}

bool MakeSyntheticAtlas(FileObjects& objects)
{
    QorvClass* atlasClass = Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "UIAtlas");
    if (atlasClass == nullptr || GetCilManagerPtr() == nullptr)
    {
        Fail("the synthetic atlas needs the game's script classes and the scripting manager");
        return false;
    }
    if (Shader::GetTypeStatic()->typeIndex == kUndefinedTypeIndex)
    {
        Fail("the synthetic atlas needs the shader classes");
        return false;
    }
    // The material names the player's sprite shader where the engine's shaders are known (the data
    // builder writes the file while "globalgamemanagers" is open); without them the file holds its
    // own copy of that shader, built, and checked, from the same description.
    Shader* shader = nullptr;
    if (ScriptMapper* mapper = GetScriptMapper())
        shader = mapper->FindShader(SkarrowUIShaders::kDefaultShaderName);
    if (shader == nullptr && !AddOwnShader(objects, shader))
        return false;
    Texture2D* texture = MakeAtlasTexture();
    if (texture == nullptr)
        return false;
    objects[kTexturePathID] = texture;
    Material* material = Material::CreateMaterial(shader, 0);
    if (material == nullptr)
        return false;
    objects[kMaterialPathID] = material;
    material->SetName(kAtlasName);
    material->SetTexture(FastPropertyName("_MainTex").index, texture);

    CilScript* script = AddResolvedGameScript(atlasClass, objects, kScriptPathID);
    if (script == nullptr)
        return false;
    int64_t pathID = kSyntheticAtlasPathID;
    GameObject* root = AddGameObject(kAtlasName, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (root == nullptr)
        return false;
    QorvObject* atlas = AddScriptComponent(*root, *script, objects, pathID++);
    if (atlas == nullptr || !SetObjectField(atlas, "material", Scripting::GetOrCreateManagedObject(material)))
        return false;
    std::string text = SpriteListText();
    EngineString error;
    if (!JSONDeserializeIntoScriptObject(&text[0], atlas, error, 0))
    {
        Fail(std::string("the synthetic atlas's sprite records cannot be set: ") + error.c_str());
        return false;
    }
    // A list the script's serialization passes over would be left empty.
    if (SpriteCount(atlas) != int32_t(std::size(kSyntheticAtlasSprites)))
    {
        Fail("the synthetic atlas's sprite records are not stored with the atlas");
        return false;
    }
    return true;
}
} // namespace SyntheticAtlasWriter

bool WriteSyntheticAtlas(const char* folder)
{
    SK_REFUSE_IF(GetPersistentManagerInstance() == nullptr, false,
                 "Player data: the synthetic atlas needs the persistent manager");
    return DataBuilderObjects::WriteObjects(folder, kSyntheticAtlasFile, &SyntheticAtlasWriter::MakeSyntheticAtlas);
}

bool ListSyntheticAtlas(const char* folder)
{
    const GameDataFile* file = FindGameDataFile(kSyntheticAtlasFile);
    return file != nullptr && ListGameDataFile(folder, *file);
}
