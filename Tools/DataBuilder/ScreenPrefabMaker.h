/*
 * Builds a tree of UI game objects in memory, entering what it makes in a map from path id to
 * object that stands for the file to be written. A caller constructs the maker over that map, runs
 * Assets, then calls Node, Label, Sprite and Script from parent to child, since a child needs its
 * parent's pointer. Two counters hand out path ids, one for script assets and one for the prefab's
 * objects, so the order of calls decides the ids. Failures gather in `ok`, which lets a caller
 * build a whole tree and test once at the end.
 */
#pragma once
// The maker of the screens' prefabs of the data builder (the currency shop's, the goals screen's):
// game objects, the game's script components (their script assets made once per class), sprites of
// the file's own copy of the synthetic atlas and labels of a dynamic font over Liberation Sans stored
// in the file. The atlas's objects come first, at the atlas's path ids; then the font, its glyph
// texture and material at kPrefabFontPathID, the script assets from kPrefabScriptsPathID and the
// prefab's objects from the first path id given. `ok` turns false at the first part that cannot be
// made (logged).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIShaderNames.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/TextRendering/Font.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The synthetic atlas's objects at their path ids of a file (SyntheticAtlas.cpp).
namespace SyntheticAtlasWriter
{
bool MakeSyntheticAtlas(DataBuilderObjects::FileObjects& objects);
}

namespace ScreenPrefabs
{
using namespace DataBuilderObjects;
// Assets takes three ids from here: 40 the font, 41 its glyph texture, 42 the text material.
constexpr int64_t kPrefabFontPathID = 40;
// Counted up by one for each class found, so the first path id given to the maker has to lie
// beyond the last script asset's id.
constexpr int64_t kPrefabScriptsPathID = 50;
constexpr int32_t kPrefabLabelFontSize = 14;
// Read while the data is built, so the font has to be installed on the building machine.
constexpr const char* kPrefabFontFile = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
// UIWidget.Pivot Top and Left, UIBasicSprite.Type Sliced, UITable.Sorting Alphabetic.
constexpr int32_t kPrefabPivotTop = 1;
constexpr int32_t kPrefabPivotLeft = 3;
constexpr int32_t kPrefabSliced = 1;
constexpr int32_t kPrefabSortByName = 1;

struct ScreenPrefabMaker
{
    // Held by reference: the map must outlive the maker.
    FileObjects& objects;
    // Named in failures and in the font's and material's names.
    std::string name;
    // The next free id for the prefab's own objects.
    int64_t pathID;
    int64_t scriptPathID = kPrefabScriptsPathID;
    // Keeps null for a class that could not be had, so its failure is logged once however often it
    // is asked for.
    std::map<std::string, CilScript*> scripts;
    // This and the two pointers below stay null until Assets has run; Label and Sprite write them
    // into the components they make.
    QorvObject* atlas = nullptr;
    QorvObject* font = nullptr;
    QorvObject* textMaterial = nullptr;
    // Never set back to true; once false, the setters below write nothing more.
    bool ok = true;

    ScreenPrefabMaker(FileObjects& made, const char* prefabName, int64_t firstPathID)
        : objects(made), name(prefabName), pathID(firstPathID)
    {
    }

    CilScript* ScriptOf(const char* className)
    {
        auto found = scripts.find(className);
        if (found != scripts.end())
            return found->second;
        // A class that is not found takes no path id: if the first class gets 50 and the second is
        // missing, the third gets 51.
        QorvClass* klass =
            Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, className);
        CilScript* script =
            klass != nullptr ? AddResolvedGameScript(klass, objects, scriptPathID++) : nullptr;
        if (script == nullptr)
        {
            Fail(name + " needs the game's class " + className);
            ok = false;
        }
        scripts[className] = script;
        return script;
    }
    // Returns null and clears `ok` when the game object, the class or the component is missing, so
    // a failed Node can be passed straight in. The path id advances only when there is a script to
    // add.
    QorvObject* Script(GameObject* gameObject, const char* className)
    {
        CilScript* script = gameObject != nullptr ? ScriptOf(className) : nullptr;
        QorvObject* added =
            script != nullptr ? AddUnwokenScriptComponent(*gameObject, *script, objects, pathID++) : nullptr;
        if (added == nullptr)
            ok = false;
        return added;
    }
    // The parameter hides the member of the same name. The id counter is passed without an
    // increment, as AddGameObject moves it on itself.
    GameObject* Node(const char* name, GameObject* parent, const Vector3f& position = Vector3f(0, 0, 0))
    {
        GameObject* made = AddGameObject(name, parent, position, objects, pathID);
        if (made == nullptr)
            ok = false;
        return made;
    }
    static QorvObject* Managed(Object* object)
    {
        return object != nullptr ? Scripting::GetOrCreateManagedObject(object) : nullptr;
    }
    // The test of `ok` comes first, so after a failure the instance, which may be null, is not
    // touched.
    void Set(QorvObject* instance, const char* field, QorvObject* value)
    {
        ok = ok && SetObjectField(instance, field, value);
    }
    void SetObject(QorvObject* instance, const char* field, GameObject* value)
    {
        Set(instance, field, Managed(value));
    }
    void SetInt(QorvObject* instance, const char* field, int32_t value)
    {
        ok = ok && SetIntField(instance, field, value);
    }
    // The atlas (the file's copy of the synthetic one), the labels' font, its glyph texture and
    // material.
    bool Assets()
    {
        // Must run before the first Label or Sprite. Its failures come back as the result alone
        // and leave `ok` as it was, so a caller checks both.
        if (!SyntheticAtlasWriter::MakeSyntheticAtlas(objects))
            return false;
        // Counted before it is indexed, because operator[] would add a null entry to the file's
        // map for a missing id.
        GameObject* atlasObject = objects.count(kSyntheticAtlasPathID) != 0
                                      ? dynamic_cast<GameObject*>(objects[kSyntheticAtlasPathID])
                                      : nullptr;
        if (atlasObject == nullptr)
        {
            Fail(name + ": its atlas has no root");
            return false;
        }
        // Stops at the first component whose managed class is named UIAtlas.
        for (size_t i = 0; i < atlasObject->GetComponentCount() && atlas == nullptr; ++i)
            if (QorvObject* managed =
                    Scripting::GetOrCreateManagedObject(&atlasObject->GetComponentAtIndex(i));
                managed != nullptr && std::string(managed->klass->name) == "UIAtlas")
                atlas = managed;
        ScriptMapper* mapper = GetScriptMapper();
        Shader* textShader =
            mapper != nullptr ? mapper->FindShader(SkarrowUIShaders::kTextShaderName) : nullptr;
        if (atlas == nullptr || textShader == nullptr)
        {
            Fail(name + " needs its atlas and the toolkit's text shader");
            return false;
        }
        auto* madeFont = Make<TextRendering::Font>();
        auto* glyphs = Make<Texture2D>();
        if (madeFont == nullptr || glyphs == nullptr)
            return false;
        objects[kPrefabFontPathID] = madeFont;
        objects[kPrefabFontPathID + 1] = glyphs;
        // A reference into the font, so the file's bytes are read directly into the object that is
        // stored.
        std::vector<char>& data = madeFont->GetImpl().m_FontData;
        std::ifstream file(kPrefabFontFile, std::ios::binary);
        // A file that cannot be opened yields no characters, so the test for empty data catches a
        // missing file as well as an empty one.
        data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (data.empty())
        {
            Fail(name + ": its font file cannot be read: " + kPrefabFontFile);
            return false;
        }
        madeFont->SetName((name + " Font").c_str());
        madeFont->m_FontSize = kPrefabLabelFontSize;
        madeFont->GetImpl().m_ConvertCase = TextRendering::kDynamicFontConvertCase;
        madeFont->GetImpl().m_FontNames = {"Liberation Sans"};
        glyphs->SetName((name + " Font").c_str());
        // One byte per texel, 65536 bytes in all.
        if (!glyphs->InitTexture(256, 256, kTexFormatAlpha8, 0))
            return false;
        madeFont->m_Texture = PPtr<Texture>(glyphs);
        // Called after the font data, size, case mode, names and texture are set, so that the font
        // wakes with all of them in place.
        madeFont->AwakeFromLoad(kAwakeFromLoadDefault);
        Material* text = Material::CreateMaterial(textShader, 0);
        if (text == nullptr)
            return false;
        text->SetName((name + " Text").c_str());
        // The same texture as the font's m_Texture, so the material samples the glyphs the font
        // uses.
        text->SetTexture(FastPropertyName("_MainTex").index, glyphs);
        objects[kPrefabFontPathID + 2] = text;
        font = Managed(madeFont);
        textMaterial = Managed(text);
        return true;
    }
    void Widget(QorvObject* widget, int32_t width, int32_t height, int32_t depth, const ColorRGBAf& colour)
    {
        // The null test stands before the field writes, so a component that failed to be made ends
        // the chain and clears `ok`.
        ok = ok && widget != nullptr && SetIntField(widget, "mWidth", width) &&
             SetIntField(widget, "mHeight", height) && SetIntField(widget, "mDepth", depth) &&
             SetValueField(widget, "mColor", &colour);
    }
    QorvObject* Label(const char* name, GameObject* parent, const Vector3f& position, int32_t width,
                      int32_t depth, const char* text = nullptr,
                      const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1))
    {
        QorvObject* label = Script(Node(name, parent, position), "UILabel");
        // The height follows the font size: 14 + 4 = 18 units.
        Widget(label, width, kPrefabLabelFontSize + 4, depth, colour);
        ok = ok && SetObjectField(label, "mTrueTypeFont", font) &&
             SetObjectField(label, "mMaterial", textMaterial) &&
             SetIntField(label, "mFontSize", kPrefabLabelFontSize) &&
             SetIntField(label, "mPivot", kPrefabPivotLeft);
        // Without a text the field is left as the component was made. The string is cast because
        // Set takes any managed reference as an object.
        if (text != nullptr)
            Set(label, "mText", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)));
        return label;
    }
    // Adds the sprite to an existing game object; the overload below makes a node for it first.
    // The sprite's name is not looked up in the atlas here.
    QorvObject* Sprite(GameObject* host, const char* sprite, int32_t width, int32_t height, int32_t depth,
                       const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1), bool sliced = false)
    {
        QorvObject* made = Script(host, "UISprite");
        Widget(made, width, height, depth, colour);
        Set(made, "mAtlas", atlas);
        Set(made, "mSpriteName", reinterpret_cast<QorvObject*>(qorv::codegen::NewString(sprite)));
        // Otherwise mType keeps the value the new component has.
        if (sliced)
            SetInt(made, "mType", kPrefabSliced);
        return made;
    }
    QorvObject* Sprite(const char* name, GameObject* parent, const Vector3f& position, const char* sprite,
                       int32_t width, int32_t height, int32_t depth,
                       const ColorRGBAf& colour = ColorRGBAf(1, 1, 1, 1), bool sliced = false)
    {
        // The node takes its path ids before the sprite component does. If the node fails, Script
        // receives null and the result is null with `ok` false.
        return Sprite(Node(name, parent, position), sprite, width, height, depth, colour, sliced);
    }
};
} // namespace ScreenPrefabs
