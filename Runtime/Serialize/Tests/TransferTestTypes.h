#pragma once
// Serializable test types covering every kind of field the transfer protocol knows.
#include <map>
#include <string>
#include <vector>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SharedString.h"
#include "Runtime/Serialize/StreamingInfo.h"

// Own namespace: names such as Vector3f and GameObject belong to other modules of the engine.
namespace TransferTestTypes
{

// Only named: the target class of a test pointer (its name is in the common-string table).
struct GameObject
{
    static const char* GetTypeString() { return "GameObject"; }
};

struct Vector3f
{
    float x = 0, y = 0, z = 0;
    SK_DECLARE_SERIALIZE_OPTIMIZED(Vector3f)
    friend bool operator==(const Vector3f&, const Vector3f&) = default;
};

struct NestedRecord
{
    int32_t m_Id = 0;
    float m_Weight = 0;
    std::string m_Label;
    std::vector<PPtr<GameObject>> m_Links;
    SK_DECLARE_SERIALIZE(NestedRecord)
    friend bool operator==(const NestedRecord&, const NestedRecord&) = default;
};

// Integers of every width, floats, a run of bools, strings, arrays, maps, pointers, nested
// records, a typeless block and a streaming record; version 2.
struct EveryFieldRecord
{
    int32_t m_Int = 0;
    int8_t m_SByte = 0;
    uint8_t m_Byte = 0;
    int16_t m_Short = 0;
    uint16_t m_UShort = 0;
    uint32_t m_UInt = 0;
    int64_t m_Long = 0;
    uint64_t m_ULong = 0;
    float m_Float = 0;
    double m_Double = 0;
    bool m_Enabled = false;
    bool m_Visible = false;
    bool m_Static = false;
    EngineString m_Name;
    std::string m_Text;
    SharedString m_Tag;
    std::vector<int32_t> m_Numbers;
    dynamic_array<Vector3f> m_Points;
    dynamic_array<bool> m_Mask;
    std::vector<std::string> m_Words;
    std::map<int32_t, std::string> m_Table;
    std::map<EngineString, Vector3f> m_Anchors;
    PPtr<GameObject> m_Target;
    NestedRecord m_Child;
    std::vector<NestedRecord> m_Children;
    dynamic_array<uint8_t> m_Blob;
    StreamingInfo m_Stream;

    SK_DECLARE_SERIALIZE(EveryFieldRecord)
    friend bool operator==(const EveryFieldRecord& a, const EveryFieldRecord& b);
};

// A record filled with distinct values in every field.
EveryFieldRecord MakeEveryFieldRecord();

// The layout whose type tree the generator tests check node by node.
struct LayoutProbe
{
    int32_t m_Int = 0;
    bool m_Flag = false;
    std::string m_Name;
    std::vector<float> m_Values;
    PPtr<GameObject> m_GameObject;
    Vector3f m_Position;
    SK_DECLARE_SERIALIZE(LayoutProbe)
};
} // namespace TransferTestTypes
