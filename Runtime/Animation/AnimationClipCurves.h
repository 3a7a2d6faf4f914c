#pragma once
// The records an animation clip holds besides its rotation curves (RotationCurve, stored as
// "QuaternionCurve", Runtime/Geometry/CompressedAnimationCurve.h): vector, float and object-reference
// curves, the binding constant and the events, with their stored forms.
//
//   "Vector3Curve"  "curve" (AnimationCurve of Vector3f keys), "path"
//   "FloatCurve"    "curve", "attribute", "path", "classID", "script" ("PPtr<CilScript>")
//   "PPtrCurve"     "curve" (vector of "PPtrKeyframe": "time", "value"), "attribute", "path",
//                   "classID", "script"
//   "GenericBinding" "path", "attribute", "script", "classID" (UInt16), "customType" (UInt8),
//                   "isPPtrCurve" (UInt8): 24 bytes
//   "AnimationEvent" "time", "functionName", "data", "objectReferenceParameter", "floatParameter",
//                   "intParameter", "messageOptions"
//
// Thread rules: plain values of their clip; main thread.
#include <cstdint>
#include <string>
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"

struct Vector3Curve
{
    AnimationCurveVec3 curve;
    std::string path;

    static const char* GetTypeString() { return "Vector3Curve"; }
    static constexpr bool MightContainPPtr() { return false; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

struct FloatCurve
{
    AnimationCurve curve;
    std::string attribute;
    std::string path;
    int32_t classID = 0;
    PPtr<Object> script;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.TransferWithTypeString(script, "script", "PPtr<CilScript>");
    }
};

struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    static constexpr size_t MinimumStreamSize() { return 16; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

struct PPtrCurve
{
    dynamic_array<PPtrKeyframe> curve{kMemAnimation};
    std::string attribute;
    std::string path;
    int32_t classID = 0;
    PPtr<Object> script;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.TransferWithTypeString(script, "script", "PPtr<CilScript>");
    }
};

// The stored binding of one clip curve (the binding interface's record is GenericBinding,
// Runtime/Objects/AnimationBinding.h).
struct StoredGenericBinding
{
    uint32_t path = 0;
    uint32_t attribute = 0;
    PPtr<Object> script;
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;

    static const char* GetTypeString() { return "GenericBinding"; }
    static constexpr size_t MinimumStreamSize() { return 24; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(script, "script");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};

struct AnimationClipBindingConstant
{
    dynamic_array<StoredGenericBinding> genericBindings{kMemAnimation};
    dynamic_array<PPtr<Object>> pptrCurveMapping{kMemAnimation};

    static const char* GetTypeString() { return "AnimationClipBindingConstant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(genericBindings, "genericBindings");
        transfer.Transfer(pptrCurveMapping, "pptrCurveMapping");
    }
};

struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int32_t intParameter = 0;
    int32_t messageOptions = 0;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};
