/*
 * Turns a JSON shader description into a baked Shader object, reading the program texts it names
 * from the same folder. Control runs from shader to sub-shader to pass to keyword variant, and
 * each variant adds one vertex and one fragment entry to every platform's list. The sub-program
 * records keep only an entry's position, so all platform lists have to grow in step. Packing comes
 * last, since it compresses the finished lists into one blob. Any failure stores a message,
 * unwinds through false returns and ends in one logged error and a null result. At the end, one
 * platform's block can be unpacked again to create the runtime shader.
 */
#include "Tools/DataBuilder/ShaderBuilder.h"
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include "Runtime/Archives/Compression.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeyword.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/SubProgramBlob.h"
#include "Tools/DataBuilder/ShaderCompileCheck.h"

#ifndef SKARROW_ENGINE_SHADER_FOLDER
// Used when the build defines no folder itself. The path is relative, so it then resolves against
// the working directory of the process.
#define SKARROW_ENGINE_SHADER_FOLDER "Tools/DataBuilder/Shaders"
#endif

namespace
{
using Json = rapidjson::Value;

// Program types of the entries.
constexpr int32_t kProgramGLSLES3 = 4;
constexpr int32_t kProgramGLSLES2 = 5;
constexpr int32_t kProgramMetalVertex = 23;
constexpr int32_t kProgramMetalFragment = 24;
// Marks the placeholder entries of a platform that has no text for a pass.
constexpr int32_t kProgramNone = 25;

// Maps a name in a description to its numeric code. In the state table several names share a code,
// but no name occurs twice, so one table can serve blend, comparison, cull and stencil members
// alike.
struct NamedCode
{
    const char* name;
    int32_t code;
};
// The symbolic state values: blend factors, blend operations, comparisons, cull modes, stencil
// operations and switches.
const NamedCode kStateNames[] = {
    {"Zero", 0},
    {"One", 1},
    {"DstColor", 2},
    {"SrcColor", 3},
    {"OneMinusDstColor", 4},
    {"SrcAlpha", 5},
    {"OneMinusSrcColor", 6},
    {"DstAlpha", 7},
    {"OneMinusDstAlpha", 8},
    {"SrcAlphaSaturate", 9},
    {"OneMinusSrcAlpha", 10},
    {"Add", 0},
    {"Sub", 1},
    {"RevSub", 2},
    {"Min", 3},
    {"Max", 4},
    {"Disabled", 0},
    {"Never", 1},
    {"Less", 2},
    {"Equal", 3},
    {"LEqual", 4},
    {"Greater", 5},
    {"NotEqual", 6},
    {"GEqual", 7},
    {"Always", 8},
    {"Keep", 0},
    {"Replace", 2},
    {"IncrSat", 3},
    {"DecrSat", 4},
    {"Invert", 5},
    {"IncrWrap", 6},
    {"DecrWrap", 7},
    {"Front", 1},
    {"Back", 2},
    {"On", 1},
    {"Off", 0},
};

// Vertex attribute names (as the OpenGL ES device binds them) with their source channel and the
// program input they bind to.
struct Attribute
{
    // Either spelling marks the attribute as used; the search in AddBindings accepts whichever one
    // the text contains.
    const char* names[2];
    // Doubles as the bit position in the entry's source map, so it has to stay below 32.
    int32_t source;
    int32_t target;
};
const Attribute kAttributes[] = {
    {{"_glesVertex", "in_POSITION0"}, 0, 0},
    {{"_glesNormal", "in_NORMAL0"}, 1, 2},
    {{"_glesColor", "in_COLOR0"}, 2, 1},
    {{"_glesMultiTexCoord0", "in_TEXCOORD0"}, 3, 3},
    {{"_glesMultiTexCoord1", "in_TEXCOORD1"}, 4, 4},
    {{"_glesMultiTexCoord2", "in_TEXCOORD2"}, 5, 5},
    {{"_glesMultiTexCoord3", "in_TEXCOORD3"}, 6, 6},
    {{"_glesTANGENT", "in_TANGENT0"}, 7, 11},
};

// ReadProperty compares against the texture code 4 as a literal, so renumbering this table means
// changing that test too.
const NamedCode kPropertyTypes[] = {{"color", 0}, {"vector", 1}, {"float", 2}, {"range", 3}, {"texture", 4}};
const NamedCode kTextureDimensions[] = {{"2D", kTexDim2D},
                                        {"3D", kTexDim3D},
                                        {"Cube", kTexDimCube},
                                        {"2DArray", kTexDim2DArray},
                                        {"CubeArray", kTexDimCubeArray}};

// Linear search with an exact, case-sensitive match. On a miss the output is left untouched, so
// whatever the caller put there before stays in place.
bool FindCode(const NamedCode* table, size_t count, const char* name, int32_t& code)
{
    for (size_t i = 0; i < count; ++i)
        if (std::strcmp(table[i].name, name) == 0)
        {
            code = table[i].code;
            return true;
        }
    return false;
}

bool ReadText(const std::filesystem::path& path, std::string& text)
{
    // Binary mode keeps the bytes as they are in the file, so line endings are not translated and
    // the byte offset in a JSON parse error matches the file.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// The text with a "#define <KEYWORD> 1" line per keyword after the leading "#version" and
// "#extension" lines, where the OpenGL ES device puts its own lines.
std::string WithDefines(const std::string& text, const std::vector<std::string>& keywords)
{
    // With no keywords this stays empty and the insertion adds no define lines.
    std::string defines;
    for (const std::string& keyword : keywords)
        defines += "#define " + keyword + " 1\n";
    // The insertion edits an engine string in place, so the text goes through a temporary copy and
    // comes back as a standard string.
    EngineString out(text.c_str(), text.size(), kMemTempAlloc);
    InsertAfterDirectivesGLES(out, defines.c_str());
    return std::string(out.c_str(), out.size());
}

// Builds the variant label for link errors: {"A", "B"} gives "A B", and an empty variant gets a
// visible placeholder instead of nothing.
std::string JoinKeywords(const std::vector<std::string>& keywords)
{
    std::string joined;
    for (const std::string& keyword : keywords)
        joined += (joined.empty() ? "" : " ") + keyword;
    return joined.empty() ? "<no keywords>" : joined;
}

// Copies the characters without a terminating zero, so a reader has to rely on the array's size.
dynamic_array<uint8_t> Bytes(const std::string& text)
{
    dynamic_array<uint8_t> bytes(kMemShader);
    bytes.assign(reinterpret_cast<const uint8_t*>(text.data()),
                 reinterpret_cast<const uint8_t*>(text.data()) + text.size());
    return bytes;
}

// The entries gathered for one platform over the whole shader. An entry's position in the list is
// the blob index that the sub-program records hold, so entries may only be appended, and for all
// platforms together.
struct PlatformPrograms
{
    uint32_t platform;
    int32_t vertexType;
    int32_t fragmentType;
    const char* member; // the pass's member naming its text
    // Set once some pass has a text for this platform. Until then the list holds nothing but
    // placeholders, and Pack leaves the platform out.
    bool used = false;
    dynamic_array<dynamic_array<uint8_t>> entries{kMemShader};
};

// Good for one description only: the entry counter and the platform lists start empty and are
// never cleared, so a second Build on the same object would continue the old numbering.
class Builder
{
public:
    // The check is borrowed and may be null. GLSL texts are then neither linked nor reflected, and
    // their entries carry no texture or constant buffer data.
    Builder(const std::string& path, GLESProgramCheck* check)
        : m_Path(path), m_Folder(std::filesystem::path(path).parent_path()), m_Check(check)
    {
    }

    // Returns a shader that the caller has to delete, or null after logging the reason.
    Shader* Build()
    {
        std::string text;
        if (!ReadText(m_Path, text))
            return Failed("the description cannot be read");
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        if (document.HasParseError())
            return Failed(std::string("JSON parse error at byte ") +
                          std::to_string(document.GetErrorOffset()) + ": " +
                          rapidjson::GetParseError_En(document.GetParseError()));
        if (!document.IsObject())
            return Failed("the description is no JSON object");
        m_Shader = static_cast<Shader*>(
            Object::Produce(Shader::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        if (m_Shader == nullptr)
            return Failed("the Shader class is not registered");
        m_Shader->Reset();
        if (!ReadShader(document))
        {
            // The half-filled shader goes as a whole, which is why the readers below can append an
            // element first and fill it afterwards without undoing anything on failure.
            Object::DeleteObjectInternal(m_Shader);
            return Failed(m_Error);
        }
        // Has to wait until every pass is read, because each platform's entries are compressed as
        // one block.
        Pack();
        m_Shader->SetBaked(true);
        return m_Shader;
    }

private:
    // Ends the build: logs the reason with the description's path and returns null, so Build can
    // return the call directly. Fail, in contrast, only stores the reason for Build to report.
    Shader* Failed(const std::string& reason)
    {
        SK_LOG_ERROR(("Shader builder: " + m_Path + ": " + reason).c_str());
        return nullptr;
    }
    // Returns false so that a reader can fail in a single return statement. Only one message is
    // held, and a later call replaces an earlier one.
    bool Fail(const std::string& reason)
    {
        m_Error = reason;
        return false;
    }

    // An absent optional member counts as success and leaves the output alone, so the caller's
    // initial value acts as the default, such as "2D" for a texture's dimension. A member of the
    // wrong type fails even when it is optional.
    bool String(const Json& object, const char* member, std::string& out, bool required)
    {
        const auto found = object.FindMember(member);
        if (found == object.MemberEnd())
            return !required || Fail(std::string("\"") + member + "\" is missing");
        if (!found->value.IsString())
            return Fail(std::string("\"") + member + "\" is no string");
        out.assign(found->value.GetString(), found->value.GetStringLength());
        return true;
    }
    // Absence is no error and keeps the caller's default. A number written as 3.0 or one beyond 32
    // bits is refused, since RapidJSON does not count it as an int.
    bool Int(const Json& object, const char* member, int32_t& out)
    {
        const auto found = object.FindMember(member);
        if (found == object.MemberEnd())
            return true;
        if (!found->value.IsInt())
            return Fail(std::string("\"") + member + "\" is no integer");
        out = found->value.GetInt();
        return true;
    }
    bool Tags(const Json& object, SerializedTagMap& tags)
    {
        const auto found = object.FindMember("tags");
        if (found == object.MemberEnd())
            return true;
        if (!found->value.IsObject())
            return Fail("\"tags\" is no object");
        for (const auto& tag : found->value.GetObject())
        {
            if (!tag.value.IsString())
                return Fail(std::string("the tag \"") + tag.name.GetString() + "\" has no string value");
            // Both the tag's name and its value are stored as ids, not as text. If a description
            // repeats a tag, the last value wins.
            tags.tags[ShaderTagID::Create(tag.name.GetString()).id] =
                ShaderTagID::Create(tag.value.GetString()).id;
        }
        return true;
    }

    // Fills the parsed form from the top down. Only "name" and "subShaders" are required; the
    // sub-shader list may be empty.
    bool ReadShader(const Json& document)
    {
        std::string name, fallback, editor;
        if (!String(document, "name", name, true) || !String(document, "fallback", fallback, false) ||
            !String(document, "customEditor", editor, false))
            return false;
        m_Shader->SetName(name.c_str());
        SerializedShader& parsed = m_Shader->GetParsedForm();
        parsed.m_Name = name.c_str();
        parsed.m_FallbackName = fallback.c_str();
        parsed.m_CustomEditorName = editor.c_str();
        if (const auto silence = document.FindMember("disableNoSubshadersMessage");
            silence != document.MemberEnd())
        {
            if (!silence->value.IsBool())
                return Fail("\"disableNoSubshadersMessage\" is no bool");
            parsed.m_DisableNoSubshadersMessage = silence->value.GetBool();
        }
        if (const auto properties = document.FindMember("properties"); properties != document.MemberEnd())
        {
            if (!properties->value.IsArray())
                return Fail("\"properties\" is no array");
            // The element is appended before it is read and filled in place. If reading fails, it
            // disappears together with the shader.
            for (const Json& property : properties->value.GetArray())
                if (!ReadProperty(property, parsed.m_PropInfo.m_Props.emplace_back()))
                    return false;
        }
        if (const auto dependencies = document.FindMember("dependencies");
            dependencies != document.MemberEnd())
        {
            if (!dependencies->value.IsObject())
                return Fail("\"dependencies\" is no object");
            for (const auto& dependency : dependencies->value.GetObject())
            {
                if (!dependency.value.IsString())
                    return Fail("a dependency names no shader");
                // The member's name is the dependency's key and its value is the name of the
                // shader it refers to.
                parsed.m_Dependencies.push_back(
                    SerializedShaderDependency{EngineString(dependency.name.GetString(), kMemShader),
                                               EngineString(dependency.value.GetString(), kMemShader)});
            }
        }
        const auto subShaders = document.FindMember("subShaders");
        if (subShaders == document.MemberEnd() || !subShaders->value.IsArray())
            return Fail("\"subShaders\" is missing or no array");
        for (const Json& subShader : subShaders->value.GetArray())
            if (!ReadSubShader(subShader, parsed.m_SubShaders.emplace_back()))
                return false;
        return true;
    }

    // Reads one material property. The four default slots are shared: a plain value or list fills
    // them from slot 0, and a range takes slots 1 and 2.
    bool ReadProperty(const Json& json, SerializedProperty& property)
    {
        if (!json.IsObject())
            return Fail("a property is no object");
        std::string name, description, type;
        if (!String(json, "name", name, true) || !String(json, "description", description, false) ||
            !String(json, "type", type, true))
            return false;
        property.m_Name = name.c_str();
        property.m_Description = description.c_str();
        if (!FindCode(kPropertyTypes, std::size(kPropertyTypes), type.c_str(), property.m_Type))
            return Fail("the property \"" + name + "\" has the unknown type \"" + type + "\"");
        int32_t flags = 0;
        if (!Int(json, "flags", flags))
            return false;
        // Read as a signed number and then reinterpreted, so a negative value in the description
        // sets the high bits.
        property.m_Flags = uint32_t(flags);
        if (const auto attributes = json.FindMember("attributes"); attributes != json.MemberEnd())
        {
            if (!attributes->value.IsArray())
                return Fail("\"attributes\" of \"" + name + "\" is no array");
            for (const Json& attribute : attributes->value.GetArray())
            {
                if (!attribute.IsString())
                    return Fail("an attribute of \"" + name + "\" is no string");
                property.m_Attributes.push_back(EngineString(attribute.GetString(), kMemShader));
            }
        }
        if (const auto value = json.FindMember("value"); value != json.MemberEnd())
        {
            if (value->value.IsNumber())
                property.m_DefValue[0] = float(value->value.GetDouble());
            else if (value->value.IsArray() && value->value.Size() <= 4)
            {
                // A list shorter than four sets just the leading slots: [1, 0.5] writes slots 0
                // and 1 and leaves 2 and 3 as they were.
                for (rapidjson::SizeType i = 0; i < value->value.Size(); ++i)
                {
                    if (!value->value[i].IsNumber())
                        return Fail("a value of \"" + name + "\" is no number");
                    property.m_DefValue[i] = float(value->value[i].GetDouble());
                }
            }
            else
                return Fail("the value of \"" + name + "\" is no number or list of up to four numbers");
        }
        if (const auto range = json.FindMember("range"); range != json.MemberEnd())
        {
            if (!range->value.IsArray() || range->value.Size() != 2 || !range->value[0].IsNumber() ||
                !range->value[1].IsNumber())
                return Fail("the range of \"" + name + "\" is no pair of numbers");
            // The limits go behind the default value: a value of 0.5 with the range [0, 2] is
            // stored as 0.5, 0, 2. This has to follow the reading of "value", so that the limits
            // win if a list also filled these slots.
            property.m_DefValue[1] = float(range->value[0].GetDouble());
            property.m_DefValue[2] = float(range->value[1].GetDouble());
        }
        std::string texture, dimension = "2D";
        if (!String(json, "default", texture, false) || !String(json, "dimension", dimension, false))
            return false;
        property.m_DefTexture.m_DefaultName = texture.c_str();
        // The dimension is looked up for textures only, so on any other type the text of
        // "dimension" has no effect.
        if (property.m_Type == 4 && !FindCode(kTextureDimensions, std::size(kTextureDimensions),
                                              dimension.c_str(), property.m_DefTexture.m_TexDim))
            return Fail("the texture \"" + name + "\" has the unknown dimension \"" + dimension + "\"");
        return true;
    }

    // "tags" and "lod" may be left out, while "passes" must be an array, though it may be empty.
    bool ReadSubShader(const Json& json, SerializedSubShader& subShader)
    {
        if (!json.IsObject())
            return Fail("a sub-shader is no object");
        if (!Tags(json, subShader.m_Tags) || !Int(json, "lod", subShader.m_LOD))
            return false;
        const auto passes = json.FindMember("passes");
        if (passes == json.MemberEnd() || !passes->value.IsArray())
            return Fail("a sub-shader's \"passes\" is missing or no array");
        for (const Json& pass : passes->value.GetArray())
            if (!ReadPass(pass, subShader.m_Passes.emplace_back()))
                return false;
        return true;
    }

    // A state value: a number, a symbolic name, or "[_Property]" for a material property.
    bool StateValue(const Json& value, const char* what, SerializedShaderFloatValue& out)
    {
        // A number is taken as the final code without a range check, so 4 and "LEqual" give the
        // same depth test.
        if (value.IsNumber())
        {
            out.val = float(value.GetDouble());
            return true;
        }
        // Lets switches be written as true or false, for example "zWrite": false.
        if (value.IsBool())
        {
            out.val = value.GetBool() ? 1.0f : 0.0f;
            return true;
        }
        if (!value.IsString())
            return Fail(std::string("the state value \"") + what + "\" is no number or name");
        const std::string text(value.GetString(), value.GetStringLength());
        // The length test keeps "[]" out, which has no property name inside; it then fails as an
        // unknown name further down.
        if (text.size() > 2 && text.front() == '[' && text.back() == ']')
        {
            out.val = 0;
            // Strips the brackets, so "[_Cull]" stores the name "_Cull" beside a value of 0.
            out.name = FastPropertyName(text.substr(1, text.size() - 2).c_str());
            return true;
        }
        int32_t code = 0;
        // Tested before the name table. Letters may come in any order, and repeats do no harm
        // because bits are combined: "RGB" gives 8 + 4 + 2 = 14, "RGBA" gives 15 and "0" gives 0,
        // which writes no channel.
        if (text.find_first_not_of("RGBA") == std::string::npos || text == "0")
        {
            // A colour write mask.
            for (char channel : text)
                code |= channel == 'R' ? 8 : channel == 'G' ? 4 : channel == 'B' ? 2 : channel == 'A' ? 1 : 0;
            out.val = float(code);
            return true;
        }
        if (!FindCode(kStateNames, std::size(kStateNames), text.c_str(), code))
            return Fail(std::string("the state value \"") + what + "\" has the unknown name \"" + text +
                        "\"");
        out.val = float(code);
        return true;
    }

    // Writes the defaults first and then overwrites what the description names, so a pass has to
    // state only what differs. An empty object therefore yields exactly the defaults.
    bool ReadState(const Json& json, SerializedShaderState& state)
    {
        // What a pass without state lines gets: depth test less-or-equal, depth writes, back faces
        // culled, the stencil test always passing with full masks.
        state.zTest.val = 4;
        state.zWrite.val = 1;
        state.culling.val = 2;
        // The three operation sets get the same comparison, 8 for "Always", so the test passes
        // whichever of them applies.
        for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
            op->comp.val = 8;
        state.stencilReadMask.val = 255;
        state.stencilWriteMask.val = 255;
        if (!json.IsObject())
            return Fail("a pass's \"state\" is no object");
        // Blend and colour mask settings from the description go to the first render target's
        // entry; the others are not touched here.
        SerializedShaderRTBlendState& blend = state.rtBlend[0];
        // Ties a member name to the field that takes its value, for the members that need nothing
        // beyond StateValue.
        struct Single
        {
            const char* member;
            SerializedShaderFloatValue* value;
        };
        const Single singles[] = {
            {"zTest", &state.zTest},
            {"zWrite", &state.zWrite},
            {"cull", &state.culling},
            {"alphaToMask", &state.alphaToMask},
            {"colorMask", &blend.colMask},
            {"blendOp", &blend.blendOp},
            {"blendOpAlpha", &blend.blendOpAlpha},
        };
        // Walks the members of the description, not the table, so that a misspelt line is reported
        // instead of being silently ignored. A "lighting" or "fogMode" of the wrong type also
        // falls through to that error.
        for (const auto& member : json.GetObject())
        {
            const char* key = member.name.GetString();
            bool known = false;
            for (const Single& single : singles)
                if (std::strcmp(key, single.member) == 0)
                {
                    known = true;
                    if (!StateValue(member.value, key, *single.value))
                        return false;
                }
            if (known)
                continue;
            if (std::strcmp(key, "blend") == 0)
            {
                if (!member.value.IsArray() || (member.value.Size() != 2 && member.value.Size() != 4))
                    return Fail("\"blend\" is no list of two or four factors");
                SerializedShaderFloatValue* factors[4] = {&blend.srcBlend, &blend.destBlend,
                                                          &blend.srcBlendAlpha, &blend.destBlendAlpha};
                // Two factors serve colour and alpha alike: the index runs 0, 1, 0, 1, so
                // ["SrcAlpha", "OneMinusSrcAlpha"] is repeated for the alpha pair. With four
                // factors it runs 0 to 3 and each has its own.
                for (rapidjson::SizeType i = 0; i < 4; ++i)
                    if (!StateValue(member.value[i % member.value.Size()], "blend", *factors[i]))
                        return false;
            }
            else if (std::strcmp(key, "offset") == 0)
            {
                if (!member.value.IsArray() || member.value.Size() != 2 ||
                    !StateValue(member.value[0], "offset", state.offsetFactor) ||
                    !StateValue(member.value[1], "offset", state.offsetUnits))
                    return Fail("\"offset\" is no pair of values");
            }
            else if (std::strcmp(key, "stencil") == 0)
            {
                if (!ReadStencil(member.value, state))
                    return false;
            }
            else if (std::strcmp(key, "lighting") == 0 && member.value.IsBool())
                state.lighting = member.value.GetBool();
            else if (std::strcmp(key, "fogMode") == 0 && member.value.IsInt())
                state.fogMode = member.value.GetInt();
            else
                return Fail(std::string("the state has the unknown or malformed line \"") + key + "\"");
        }
        return true;
    }

    // The comparison and the three operations are written to the general, front and back sets
    // together, so a description cannot give the two faces different stencil behaviour.
    bool ReadStencil(const Json& json, SerializedShaderState& state)
    {
        if (!json.IsObject())
            return Fail("\"stencil\" is no object");
        for (const auto& member : json.GetObject())
        {
            const char* key = member.name.GetString();
            SerializedShaderFloatValue value;
            // The value is converted before the key is matched. The copy taken afterwards carries
            // a property name along, so "[_Ref]" works here as in the other state lines.
            if (!StateValue(member.value, key, value))
                return false;
            SerializedStencilOp* ops[] = {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack};
            if (std::strcmp(key, "ref") == 0)
                state.stencilRef = value;
            else if (std::strcmp(key, "readMask") == 0)
                state.stencilReadMask = value;
            else if (std::strcmp(key, "writeMask") == 0)
                state.stencilWriteMask = value;
            else if (std::strcmp(key, "comp") == 0)
                for (SerializedStencilOp* op : ops)
                    op->comp = value;
            else if (std::strcmp(key, "pass") == 0)
                for (SerializedStencilOp* op : ops)
                    op->pass = value;
            else if (std::strcmp(key, "fail") == 0)
                for (SerializedStencilOp* op : ops)
                    op->fail = value;
            else if (std::strcmp(key, "zFail") == 0)
                for (SerializedStencilOp* op : ops)
                    op->zFail = value;
            else
                return Fail(std::string("the stencil state has the unknown line \"") + key + "\"");
        }
        return true;
    }

    bool ReadVariants(const Json& json, std::vector<std::vector<std::string>>& variants)
    {
        const auto found = json.FindMember("keywords");
        if (found == json.MemberEnd())
        {
            // Without "keywords" a pass gets one variant that enables nothing, so it still
            // produces its programs.
            variants.emplace_back();
            return true;
        }
        // An empty outer list is refused because the pass would end up without any sub-program. An
        // empty inner list is fine and stands for the variant without keywords: [[], ["FOG"]]
        // makes two variants.
        if (!found->value.IsArray() || found->value.Empty())
            return Fail("\"keywords\" is no non-empty list of keyword lists");
        for (const Json& variant : found->value.GetArray())
        {
            if (!variant.IsArray())
                return Fail("a keyword variant is no list of names");
            std::vector<std::string>& names = variants.emplace_back();
            for (const Json& keyword : variant.GetArray())
            {
                // A space would alter the generated line: "A B" would become "#define A B 1",
                // which defines A as "B 1".
                if (!keyword.IsString() || keyword.GetStringLength() == 0 ||
                    std::strchr(keyword.GetString(), ' ') != nullptr)
                    return Fail("a keyword is no name");
                names.emplace_back(keyword.GetString());
            }
        }
        return true;
    }

    // Reads one of three kinds of pass. A pass that uses another or grabs the screen returns
    // early, so any state, keywords or program texts it names are not looked at; only an ordinary
    // pass goes on to AddVariant.
    bool ReadPass(const Json& json, SerializedPass& pass)
    {
        if (!json.IsObject())
            return Fail("a pass is no object");
        std::string name, usePass, grab;
        if (!String(json, "name", name, false) || !String(json, "usePass", usePass, false) ||
            !String(json, "grab", grab, false))
            return false;
        pass.m_Name = name.c_str();
        pass.m_State.m_Name = name.c_str();
        if (!Tags(json, pass.m_Tags) || !Int(json, "lod", pass.m_State.m_LOD))
            return false;
        // The state keeps its own copy of the tags, so it has to be taken after they are read.
        pass.m_State.m_Tags = pass.m_Tags;
        // Checked before "grab", so a pass that names both is treated as a use of another pass.
        if (!usePass.empty())
        {
            pass.m_Type = 1;
            pass.m_UseName = usePass.c_str();
            return true;
        }
        // Tests for the member itself, not for a non-empty name, so "grab": "" is still a grab
        // pass, just without a texture name.
        if (json.HasMember("grab"))
        {
            pass.m_Type = 2;
            pass.m_TextureName = grab.c_str();
            return true;
        }
        const auto state = json.FindMember("state");
        // Stands in when the pass has no "state", so that ReadState still runs and sets the
        // defaults.
        const Json noState(rapidjson::kObjectType);
        if (!ReadState(state != json.MemberEnd() ? state->value : noState, pass.m_State))
            return false;
        // The hardware tier recorded for each variant of the pass unless the description gives
        // another.
        int32_t tier = 3;
        std::vector<std::vector<std::string>> variants;
        if (!Int(json, "tier", tier) || !ReadVariants(json, variants))
            return false;

        // Indexed like m_Platforms; AddVariant relies on the same position meaning the same
        // platform.
        std::string texts[std::size(m_Platforms)];
        bool any = false;
        for (size_t p = 0; p < std::size(m_Platforms); ++p)
        {
            std::string file;
            if (!String(json, m_Platforms[p].member, file, false))
                return false;
            // An empty file name counts as no text for this platform.
            if (file.empty())
                continue;
            // File names are relative to the description's folder, not to the working directory.
            // An absolute name would replace the folder.
            if (!ReadText(m_Folder / file, texts[p]))
                return Fail("the program text \"" + file + "\" cannot be read");
            any = true;
        }
        if (!any)
            return Fail("the pass \"" + name + "\" names no program text");
        pass.m_ProgramMask = (1u << kProgramSlotVertex) | (1u << kProgramSlotFragment);
        // The texts are read once per pass and reused for each variant; only the inserted defines
        // differ.
        for (const std::vector<std::string>& keywords : variants)
            if (!AddVariant(pass, name, keywords, tier, texts))
                return false;
        return true;
    }

    // Adds a vertex and a fragment record to the pass and the matching two entries to each
    // platform's list. Records are shared by all platforms, so one index has to mean the same
    // variant and stage in every list.
    bool AddVariant(SerializedPass& pass, const std::string& passName,
                    const std::vector<std::string>& keywords, int32_t tier, const std::string* texts)
    {
        ShaderKeywordSet keywordSet;
        for (const std::string& keyword : keywords)
            keywordSet.Enable(ShaderKeyword::Create(keyword.c_str()));
        // A pass with an instancing variant may draw instanced runs.
        if (std::find(keywords.begin(), keywords.end(), "INSTANCING_ON") != keywords.end())
            pass.m_HasInstancingVariant = true;
        // The counter runs through the whole shader and does not restart per pass: the first
        // variant gets 0 and 1, the third 4 and 5, wherever its pass stands.
        const uint32_t vertexIndex = m_EntryCount++;
        const uint32_t fragmentIndex = m_EntryCount++;
        for (const uint32_t index : {vertexIndex, fragmentIndex})
        {
            SerializedSubProgram& record =
                pass.GetProgram(index == vertexIndex ? kProgramSlotVertex : kProgramSlotFragment)
                    .m_SubPrograms.emplace_back();
            record.m_BlobIndex = index;
            record.m_ShaderHardwareTier = tier;
            record.m_KeywordSet = keywordSet;
        }
        // Visits platforms without a text too. Skipping one would shift its later entries away
        // from the indices in the records.
        for (size_t p = 0; p < std::size(m_Platforms); ++p)
        {
            PlatformPrograms& platform = m_Platforms[p];
            SubProgramBlobEntry vertex, fragment;
            vertex.programType = platform.vertexType;
            fragment.programType = platform.fragmentType;
            for (const std::string& keyword : keywords)
            {
                vertex.keywords.push_back(EngineString(keyword.c_str(), kMemShader));
                fragment.keywords.push_back(EngineString(keyword.c_str(), kMemShader));
            }
            if (texts[p].empty())
            {
                // The placeholders have no code but are still written below and keep their two
                // positions. If pass 0 has no Metal text and pass 1 has one, the Metal programs of
                // pass 1 still sit at 2 and 3, given one variant each.
                vertex.programType = fragment.programType = kProgramNone;
            }
            else
            {
                platform.used = true;
                const std::string code = WithDefines(texts[p], keywords);
                vertex.code = Bytes(code);
                // Equal types mean GLSL, where one text holds both stages and the vertex entry
                // alone carries it. For Metal the types differ, and both entries get the full
                // text.
                if (platform.vertexType != platform.fragmentType)
                    fragment.code = Bytes(code);
                AddBindings(code, vertex);
                // Only GLSL goes through the check. Each variant is linked separately, since its
                // defines can change which textures and constants remain, and one that fails to
                // link fails the whole shader.
                if (platform.vertexType != kProgramMetalVertex && m_Check != nullptr)
                {
                    GLSLReflection reflection;
                    std::string log;
                    if (!m_Check->Link(code, reflection, log))
                        return Fail("pass \"" + passName + "\", variant " + JoinKeywords(keywords) + ", " +
                                    m_Platforms[p].member + ": " + log);
                    AddReflection(reflection, vertex);
                }
            }
            // Vertex first, then fragment, the order in which the indices were handed out above.
            // Swapping these two lines would make each record point at the other stage.
            WriteSubProgramBlob(vertex, platform.entries.emplace_back(kMemShader));
            WriteSubProgramBlob(fragment, platform.entries.emplace_back(kMemShader));
        }
        return true;
    }

    // Finds the vertex inputs by plain text search, so a mention anywhere counts, even in a
    // comment or an inactive branch. A text with _glesVertex and _glesMultiTexCoord0 gets two
    // bindings and the source map 1 + 8 = 9.
    static void AddBindings(const std::string& code, SubProgramBlobEntry& entry)
    {
        for (const Attribute& attribute : kAttributes)
            if (code.find(attribute.names[0]) != std::string::npos ||
                code.find(attribute.names[1]) != std::string::npos)
            {
                entry.bindings.push_back({attribute.source, attribute.target});
                entry.sourceMap |= 1u << attribute.source;
            }
    }

    // Copies what linking revealed into the vertex entry, the one that holds the code for GLSL.
    static void AddReflection(const GLSLReflection& reflection, SubProgramBlobEntry& entry)
    {
        for (const GLSLReflection::Texture& texture : reflection.textures)
            entry.AddTexture(texture.name.c_str(), texture.unit, -1, texture.dimension);
        for (size_t b = 0; b < reflection.blocks.size(); ++b)
        {
            const GLSLReflection::Block& block = reflection.blocks[b];
            SubProgramBlobEntry::Buffer& buffer = entry.constantBuffers.emplace_back();
            buffer.name = block.name.c_str();
            buffer.size = block.size;
            for (const GLSLReflection::Member& member : block.members)
            {
                SubProgramBlobEntry::Member& out = buffer.members.emplace_back();
                out.name = member.name.c_str();
                out.type = member.type;
                out.rowCount = member.rows;
                out.columnCount = member.columns;
                out.isMatrix = member.isMatrix;
                out.arraySize = member.arraySize;
                // The index of a member is its offset within the block.
                out.index = member.offset;
            }
            // A block is bound to its position in the reflection's list, so the order of that list
            // determines the binding numbers.
            entry.AddConstantBufferBinding(block.name.c_str(), int32_t(b));
        }
    }

    // Every platform a pass has a text for, each blob compressed on its own.
    void Pack()
    {
        // Platform, offset and the two lengths are parallel arrays: position i in each describes
        // the same block, so the pushes below have to stay together.
        ShaderPackedPrograms packed(kMemShader);
        ICompressor* compressor = CreateCompressor(kCompressionLz4, kMemTempAlloc);
        for (PlatformPrograms& platform : m_Platforms)
        {
            if (!platform.used)
                continue;
            dynamic_array<uint8_t> blob(kMemTempAlloc);
            WriteProgramBlob(platform.entries, blob);
            dynamic_array<uint8_t> block(kMemTempAlloc);
            // Goes in as the capacity of the output buffer and comes back from Compress as the
            // number of bytes written, which is what gets recorded and copied.
            uint32_t size = compressor->GetMaxCompressedSize(uint32_t(blob.size()));
            block.resize_uninitialized(size);
            compressor->Compress(blob.data(), uint32_t(blob.size()), block.data(), &size, 0);
            packed.platforms.push_back(platform.platform);
            // Taken before the block is appended, so it is the block's start. Blocks of 100 and 60
            // bytes get the offsets 0 and 100 and make a blob of 160.
            packed.offsets.push_back(uint32_t(packed.compressedBlob.size()));
            packed.compressedLengths.push_back(size);
            packed.decompressedLengths.push_back(uint32_t(blob.size()));
            // The old size is kept because the resize changes it, and the copy has to start where
            // the earlier blocks end.
            const size_t at = packed.compressedBlob.size();
            packed.compressedBlob.resize_uninitialized(at + size);
            std::memcpy(packed.compressedBlob.data() + at, block.data(), size);
        }
        SK_DELETE(compressor, kMemTempAlloc);
        m_Shader->SetPackedPrograms(packed);
    }

    std::string m_Path;
    std::filesystem::path m_Folder;
    GLESProgramCheck* m_Check;
    std::string m_Error;
    // Not deleted with the builder: Build either hands it to the caller or destroys it on failure.
    Shader* m_Shader = nullptr;
    // The next free blob index. It equals the length of each platform's entry list whenever no
    // variant is being added.
    uint32_t m_EntryCount = 0;
    // OpenGL ES 3 first: a shader read while no device runs takes the first platform's programs
    // (Shader::SelectPlatformIndex), and those must be the ones the devices of this build run even
    // when a description also has OpenGL ES 2 programs.
    PlatformPrograms m_Platforms[3] = {
        {kShaderCompilerPlatformGLES3x, kProgramGLSLES3, kProgramGLSLES3, "gles3"},
        {kShaderCompilerPlatformGLES20, kProgramGLSLES2, kProgramGLSLES2, "gles2"},
        {kShaderCompilerPlatformMetal, kProgramMetalVertex, kProgramMetalFragment, "metal"},
    };
};
} // namespace

const char* GetEngineShaderFolder()
{
    return SKARROW_ENGINE_SHADER_FOLDER;
}

// A fresh builder for each description, so blob indices start at 0 for every shader.
Shader* BuildShader(const std::string& path, GLESProgramCheck* check)
{
    Builder builder(path, check);
    return builder.Build();
}

// All or nothing: on success the list holds one shader per .json file, on failure it is empty. An
// empty folder succeeds with an empty list.
bool BuildShadersOfFolder(const std::string& folder, GLESProgramCheck* check, std::vector<Shader*>& shaders)
{
    // Drops the pointers without deleting the shaders behind them, so the caller must not pass a
    // list that holds the last reference to any.
    shaders.clear();
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    // With the error code overload a folder that cannot be opened yields an empty range, so the
    // loop does nothing and the test below reports it.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".json")
            paths.push_back(entry.path());
    if (error)
    {
        SK_LOG_ERROR(("Shader builder: " + folder + ": the folder cannot be read").c_str());
        return false;
    }
    // Directory order is unspecified; sorting makes the order of the shaders the same on each run.
    std::sort(paths.begin(), paths.end());
    for (const std::filesystem::path& path : paths)
    {
        Shader* shader = BuildShader(path.string(), check);
        if (shader == nullptr)
        {
            // The shaders already built belong to this call until it succeeds, so they are deleted
            // before the list is emptied.
            for (Shader* made : shaders)
                Object::DeleteObjectInternal(made);
            shaders.clear();
            return false;
        }
        shaders.push_back(shader);
    }
    return true;
}

// Unpacks one platform's programs into the shader's blob and has the runtime shader created from
// them. Returns false when the shader has no packed programs or when no runtime shader results.
bool PrepareBuiltShaderForPlatform(Shader& shader, uint32_t platform)
{
    const ShaderPackedPrograms* packed = shader.GetPackedPrograms();
    if (packed == nullptr)
        return false;
    IDecompressor* decompressor = CreateDecompressor(kCompressionLz4Variant, kMemTempAlloc);
    // The index found in the platform list also selects the offset and the lengths. If the
    // platform is not packed, nothing is decompressed and the blob stays as it was.
    for (size_t i = 0; i < packed->platforms.size(); ++i)
        if (packed->platforms[i] == platform)
            Shader::DecompressBlobEntry(*decompressor, packed->compressedBlob, shader.GetProgramBlob(),
                                        packed->decompressedLengths[i], packed->compressedLengths[i],
                                        packed->offsets[i]);
    SK_DELETE(decompressor, kMemTempAlloc);
    // Has to come after the blob is filled and before the request below, so that the runtime
    // shader is made from the newly unpacked programs.
    shader.MarkForRebuild();
    return shader.EnsureRuntimeShader() != nullptr;
}
