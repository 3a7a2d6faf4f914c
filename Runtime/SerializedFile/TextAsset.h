#pragma once
// TextAsset: an asset holding a piece of text loaded from a serialized file (class id 49); the
// script asset derives from it. Serialized after the name as "m_Script" (the text, meta flags
// 0x04000001) and "m_PathName" (the name it was made from, meta flag 0x1), both strings.
#include <cstring>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/NamedObject.h"

class TextAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(TextAsset, NamedObject)
public:
    // The meta flags of "m_Script": hidden, plus a bit kept for the tools that edit text assets.
    static constexpr uint32_t kScriptMetaFlags = 0x04000001u;

    TextAsset(MemLabelId label, ObjectCreationMode mode);

    void AwakeFromLoad(int32_t) override {}

    // Stores the text; `flag` is not used. Always true.
    virtual bool SetScript(const char* text, size_t length, bool flag);
    bool SetScript(const char* text) { return SetScript(text, std::strlen(text), false); }
    // The script asset answers its class name; a text asset has none (the empty text).
    virtual const char* GetScriptClassName() const;

    const EngineString& GetScript() const { return m_Script; }
    const EngineString& GetPathName() const { return m_PathName; }
    void SetPathName(const char* path) { m_PathName.assign(path); }

protected:
    ~TextAsset() override = default;

private:
    EngineString m_Script;
    EngineString m_PathName;
};

void RegisterClass_TextAsset();
