#pragma once
// What a script behaviour asks of the modules it hands script methods to: the immediate-mode GUI
// module (OnGUI), the cameras (OnRenderImage filters and the OnRenderObject list,
// CameraBehaviourServices.h) and the audio module (OnAudioFilterRead filters). Each module
// installs its interface in EngineServices when it starts (imguiBehaviours, cameraBehaviours,
// audioBehaviourFilters); a null slot means the module is absent and the behaviour skips the
// feature.
//
// Thread rules: main thread; the slots are set while the engine starts or stops.
#include <cstdint>
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Input/IMGUIInterface.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Player/CameraBehaviourServices.h"

class CilBehaviour;
class GameObject;
class ListNode;
class Object;
class ScriptEngineValueType;

// The per-behaviour state of its OnGUI calls: the id list of its controls, read and written by the
// GUI module only. While an OnGUI call runs the display state points at the list, so a behaviour
// destroyed from its own OnGUI leaves the state to the call, which frees it when it ends.
struct CilBehaviourGUIState
{
    GUIIDList idList;
    // OnGUI calls of the behaviour under way (nested events may run one inside another).
    int32_t calls = 0;
    // The behaviour is gone; the outermost call frees the state.
    bool orphaned = false;
};

class IIMGUIBehaviours
{
public:
    virtual ~IIMGUIBehaviours() = default;
    // The owner id the module gives behaviours of the script class.
    virtual int32_t GetGUIOwnerID(QorvClass* klass) = 0;
    // Links the behaviour's GUI node into the module's list of OnGUI receivers.
    virtual void AddGUIBehaviour(ListNode& node, int32_t ownerID) = 0;
    // Runs OnGUI of the behaviour's script object for the display; true when the event was used.
    virtual bool DoGUI(CilBehaviour& behaviour, ScriptingMethodRef method, CilBehaviourGUIState& state,
                       int32_t instanceID, int32_t display, int32_t useLayout, int32_t skinMode) = 0;
    // The managed class of the module's GUI styles: script fields of it are serialized as styles,
    // and a style read into a script field gets its "InternalOnAfterDeserialize" call. Null when the
    // module has none.
    virtual QorvClass* GetGUIStyleClass() { return nullptr; }
    // The native style behind a managed style object (its first field points at one), in the
    // style's serialized form; null when the module has none, and style fields are then left as
    // they are.
    virtual const ScriptEngineValueType* GetGUIStyleValueType() { return nullptr; }
};

class IAudioBehaviourFilters
{
public:
    virtual ~IAudioBehaviourFilters() = default;
    // A new filter for the behaviour's OnAudioFilterRead; 0 when none could be made.
    virtual int32_t CreateFilter(CilBehaviour& behaviour) = 0;
    virtual void SetBypass(int32_t handle, bool bypass) = 0;
    virtual void ReleaseFilter(int32_t handle) = 0;
};
