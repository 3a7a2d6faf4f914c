#pragma once
// PreloadData (class "PreloadData", persistent id 150): the small asset that a scene's shared
// assets file and "globalgamemanagers.assets" carry as the object with path id 1: the objects to
// load before the file's own objects (m_Assets), and the names of the asset bundles those objects
// may come from (m_Dependencies). Serialized after the name as "m_Assets" (vector of PPtr<Object>)
// and "m_Dependencies" (vector of string); only m_Assets holds references.
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/PPtr.h"

class PreloadData : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(PreloadData, NamedObject)
public:
    PreloadData(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    dynamic_array<PPtr<Object>> m_Assets{kMemDynamicArray};
    dynamic_array<EngineString> m_Dependencies{kMemDynamicArray};

    // The instance ids of m_Assets, in order (repeated ids stay).
    void GetAssetInstanceIDs(dynamic_array<int32_t>& out) const;

protected:
    ~PreloadData() override = default;
};

void RegisterClass_PreloadData();
