#pragma once
// The fixture of the script-field serialization tests (Tests/Managed/VexelEngine/
// SerializationFixtures.decl): classes of the "SerializationTests" namespace, objects with their
// constructors run, field access by name, and one object transferred with each functor. The
// native values the fixture's wrapper constructors made are released when a test ends.
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Cil/Tests/Managed/VexelEngine/SerializationFixtureValues.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"

class ScriptFieldTest : public CilScriptTestManager
{
protected:
    void TearDown() override
    {
        for (CilScriptCache* cache : m_Caches)
            cache->Release();
        m_Caches.clear();
        ReleaseSerializationFixtureValues();
        CilScriptTestManager::TearDown();
    }

    static QorvClass* TestClass(const char* name)
    {
        QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", "SerializationTests", name);
        EXPECT_NE(klass, nullptr) << name;
        return klass;
    }
    static QorvClass* EngineClass(const char* name)
    {
        QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", name);
        EXPECT_NE(klass, nullptr) << name;
        return klass;
    }
    // A new object with its constructor run.
    static QorvObject* New(const char* name) { return NewOf(TestClass(name)); }
    static QorvObject* NewOf(QorvClass* klass)
    {
        QorvObject* object = qorv_object_new(klass);
        Scripting::RunParameterlessConstructor(object);
        return object;
    }
    CilScriptCache* Cache(QorvClass* klass)
    {
        CilScriptCache* cache = BuildScriptCache(klass, nullptr, 0);
        m_Caches.push_back(cache);
        return cache;
    }

    template <class T> static T& Field(void* holder, const char* name, int32_t extraOffset = 0)
    {
        QorvClass* klass = static_cast<QorvObject*>(holder)->klass;
        const QorvField* field = qorv::vm::Class::GetFieldFromName(klass, name);
        EXPECT_NE(field, nullptr) << name;
        return *reinterpret_cast<T*>(static_cast<char*>(holder) + field->offset + extraOffset);
    }
    static std::string Text(const QorvString* string)
    {
        return string == nullptr ? std::string("<null>")
                                 : qorv::utils::StringUtils::Utf16ToUtf8(string->chars, string->length);
    }
    // A new array of the field's element class, stored into the field.
    static QorvArray* NewArrayIn(QorvObject* holder, const char* name, int32_t length)
    {
        const QorvField* field = qorv::vm::Class::GetFieldFromName(holder->klass, name);
        QorvArray* array = Scripting::NewArray(ScriptArrayFieldAccessor::GetElementClass(field), length);
        Field<QorvArray*>(holder, name) = array;
        return array;
    }
    // The first element of an array of elements of type T.
    template <class T> static T* Elements(QorvArray* array)
    {
        return static_cast<T*>(Scripting::GetArrayElementAddress(array, 0, sizeof(T)));
    }
    // The native value a wrapper's first field points at.
    template <class T> static T* NativeOf(QorvObject* wrapper)
    {
        return wrapper == nullptr
                   ? nullptr
                   : *reinterpret_cast<T**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset);
    }

    static std::vector<uint8_t> Write(QorvObject* object, const CilScriptCache* cache = nullptr,
                                      uint32_t flags = 0)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        MemoryCacheWriter memory(bytes);
        StreamedWriter writer(flags);
        writer.GetCachedWriter().InitWrite(memory);
        TransferScriptObject(writer, object, object->klass, cache);
        EXPECT_TRUE(writer.CompleteWriting());
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }

    // Reads the object with a streamed reader; answers where the read ended.
    template <class Reader>
    static size_t Read(const std::vector<uint8_t>& bytes, QorvObject* object,
                       const CilScriptCache* cache = nullptr, uint32_t flags = 0)
    {
        MemoryCacheReader memory(bytes.data(), bytes.size());
        Reader reader(flags, kMemTempAlloc);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        TransferScriptObject(reader, object, object->klass, cache);
        return reader.GetCachedReader().End();
    }

    // Reads the object through the stored tree (its root "Base").
    static size_t ReadConverted(const std::vector<uint8_t>& bytes, const TypeTree& tree, QorvObject* object,
                                const CilScriptCache* cache = nullptr, uint32_t flags = 0)
    {
        MemoryCacheReader memory(bytes.data(), bytes.size());
        TypeTreeConvertingReader reader(tree, flags, kMemTempAlloc);
        reader.InitRead(memory, 0, bytes.size());
        TypeTreeConversionFunction converter = nullptr;
        reader.BeginTransfer("Base", object->klass->name, &converter);
        TransferScriptObject(reader, object, object->klass, cache);
        reader.EndTransfer();
        return reader.End();
    }

    static void GenerateTree(TypeTree& tree, QorvObject* object, const CilScriptCache* cache = nullptr)
    {
        TypeTreeGenerator generator(0, tree);
        generator.BeginTransfer("Base", object->klass->name, nullptr, 0);
        TransferScriptObject(generator, object, object->klass, cache);
        generator.EndTransfer();
    }

    // "depth name type" per node.
    static std::vector<std::string> Nodes(const TypeTree& tree)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
            out.push_back(std::to_string(tree.GetNode(i).m_Depth) + " " + tree.GetName(i) + " " +
                          tree.GetTypeName(i));
        return out;
    }
    // The first node of that name at that depth; the node count when there is none.
    static size_t FindNode(const TypeTree& tree, const char* name, int depth = 1)
    {
        for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        {
            if (tree.GetNode(i).m_Depth == depth && std::string(tree.GetName(i)) == name)
                return i;
        }
        return tree.GetNodeCount();
    }

private:
    std::vector<CilScriptCache*> m_Caches;
};

// A GUI module that reports a class of the tests as its style class, with the native style
// (GUIStyle) behind it.
class FakeStyleGUI : public IIMGUIBehaviours
{
public:
    explicit FakeStyleGUI(QorvClass* style) : m_Style(style) {}
    int32_t GetGUIOwnerID(QorvClass*) override { return 0; }
    void AddGUIBehaviour(ListNode&, int32_t) override {}
    bool DoGUI(CilBehaviour&, ScriptingMethodRef, CilBehaviourGUIState&, int32_t, int32_t, int32_t,
               int32_t) override
    {
        return false;
    }
    QorvClass* GetGUIStyleClass() override { return m_Style; }
    const ScriptEngineValueType* GetGUIStyleValueType() override;

private:
    QorvClass* m_Style;
};
