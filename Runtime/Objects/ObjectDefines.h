/*
 * Two macros generate the glue that lets code holding only an Object reference run the field list
 * of the object's real class. The static type of the functor picks the VirtualRedirectTransfer
 * overload, virtual dispatch picks the class, and the generated body calls that class's Transfer
 * template, which is bound at compile time. One template therefore serves every kind of transfer,
 * and the entry points differ only in what they do around it. The run reader stands apart: it is
 * static, so its caller must already know the class.
 */
#pragma once
// The declaration every engine object class starts with, and its counterpart in the .cpp:
//
//   class NamedObject : public EditorExtension
//   {
//       SK_DECLARE_OBJECT_CLASS(NamedObject, EditorExtension)
//   public:
//       NamedObject(MemLabelId label, ObjectCreationMode mode);
//       ...
//   };
//
//   // NamedObject.cpp
//   template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
//   {
//       Super::Transfer(transfer);       // the base class's step first
//       transfer.Transfer(m_Name, "m_Name", kMetaHidden);
//   }
//   SK_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
//
// The declaration gives the class its static type record (GetTypeStatic), its type name
// (GetTypeString, also the serialized type name), the GetType override, `Super`, the transfer
// template, the virtual transfer entry points and the run reader (ReadStreamedRun: a run of
// objects of exactly this class read with one call, StreamedRunReader.h); the implementation macro defines the entry
// points and instantiates the template for every transfer functor. The type-tree entry opens the
// root node "Base" named after the class; the converting-read entry opens the stored root. Registration is
// separate (ObjectRegistration.h).
#include "Runtime/Objects/RTTI.h"

// The generated declarations take the functors by reference, so their names are enough here and a
// class header need not pull in the serialization headers. The .cpp that expands the
// implementation macro does need complete types, since some entry points call members of their
// functor. Supporting another functor takes a name here, a virtual in Object, an override in the
// declaration macro and a body in the implementation macro.
class StreamedWriter;
class StreamedReader;
// A separate overload from StreamedReader although both bodies are the same: inside Transfer the
// functor is a compile-time type, so each reader gets its own instantiation and no field has to
// ask at run time which reader it is serving.
class SwappedStreamedReader;
// This entry passes `this` to BeginTransfer, while the converting reader's entry passes null. The
// root is opened in the entry point and not in Transfer because Super::Transfer calls the base's
// template directly: for a NamedObject one "Base" root of type "NamedObject" is opened, the
// EditorExtension step and then m_Name run inside it, and EndTransfer closes it. Opened in
// Transfer, a root would nest once per base class.
class TypeTreeGenerator;
class PPtrRemapper;
// BeginTransfer and EndTransfer must stay paired around the fields, so a Transfer body that opens
// nodes of its own has to close them before it returns.
class TypeTreeConvertingReader;
class JSONWrite;
// Of the two JSON entries only this one names the root type, and it does so before Transfer runs,
// so the name is already set when the first field is read.
class JSONRead;
// Passed by const reference to the static ReadStreamedRun, which forwards it to ReadStreamedRunOf
// with the class as template argument. No virtual call is made per run, so calling it through a
// base class's name would read the objects as that base.
struct StreamedRun;

// Each class needs its own expansion. Without it the static GetTypeStatic is inherited, so
// Is<Derived>() tests against the base's record and is true for plain base objects too. BaseName
// must be the direct base: naming a grandparent compiles, but Super::Transfer then skips the
// parent's fields. All eight overloads are declared together because overriding only some would
// hide the others from calls made through the class. ClassName is turned into text exactly as
// written, so a qualified name keeps its qualifier in the type string. Members that follow the
// macro are public until the next access specifier.
#define SK_DECLARE_OBJECT_CLASS(ClassName, BaseName)                                                         \
public:                                                                                                      \
    using Super = BaseName;                                                                                  \
    static RTTI* GetTypeStatic()                                                                             \
    {                                                                                                        \
        return &TypeContainer<ClassName>::rtti;                                                              \
    }                                                                                                        \
    static const char* GetTypeString()                                                                       \
    {                                                                                                        \
        return #ClassName;                                                                                   \
    }                                                                                                        \
    const RTTI* GetType() const override                                                                     \
    {                                                                                                        \
        return GetTypeStatic();                                                                              \
    }                                                                                                        \
    template <class TransferFunction> void Transfer(TransferFunction& transfer);                             \
    void VirtualRedirectTransfer(StreamedWriter& transfer) override;                                         \
    void VirtualRedirectTransfer(StreamedReader& transfer) override;                                         \
    void VirtualRedirectTransfer(SwappedStreamedReader& transfer) override;                                  \
    void VirtualRedirectTransfer(TypeTreeGenerator& transfer) override;                                      \
    void VirtualRedirectTransfer(PPtrRemapper& transfer) override;                                           \
    void VirtualRedirectTransfer(TypeTreeConvertingReader& transfer) override;                                \
    void VirtualRedirectTransfer(JSONWrite& transfer) override;                                              \
    void VirtualRedirectTransfer(JSONRead& transfer) override;                                               \
    static void ReadStreamedRun(const StreamedRun& run);

// In the class's .cpp, after the transfer template's definition (needs
// "Runtime/Serialize/TransferInstantiation.h", which Serialize.h includes).
#define SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)                                                             \
    SK_INSTANTIATE_TRANSFER(ClassName)                                                                       \
    void ClassName::VirtualRedirectTransfer(StreamedWriter& transfer)                                        \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualRedirectTransfer(StreamedReader& transfer)                                        \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualRedirectTransfer(SwappedStreamedReader& transfer)                                 \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualRedirectTransfer(TypeTreeGenerator& transfer)                                     \
    {                                                                                                        \
        transfer.BeginTransfer("Base", GetTypeString(), this);                                               \
        Transfer(transfer);                                                                                  \
        transfer.EndTransfer();                                                                              \
    }                                                                                                        \
    void ClassName::VirtualRedirectTransfer(PPtrRemapper& transfer)                                          \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualRedirectTransfer(TypeTreeConvertingReader& transfer)                              \
    {                                                                                                        \
        transfer.BeginTransfer("Base", GetTypeString(), nullptr);                                            \
        Transfer(transfer);                                                                                  \
        transfer.EndTransfer();                                                                              \
    }                                                                                                        \
    void ClassName::VirtualRedirectTransfer(JSONWrite& transfer)                                             \
    {                                                                                                        \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::VirtualRedirectTransfer(JSONRead& transfer)                                              \
    {                                                                                                        \
        transfer.SetRootTypeName(GetTypeString());                                                           \
        Transfer(transfer);                                                                                  \
    }                                                                                                        \
    void ClassName::ReadStreamedRun(const StreamedRun& run)                                                  \
    {                                                                                                        \
        ReadStreamedRunOf<ClassName>(run);                                                                   \
    }
