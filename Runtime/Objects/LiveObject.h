#pragma once
// LiveObject<T>: an engine object remembered across a call into script code. Any such call
// (engine messages, messages by name, coroutine steps, image filters, visibility callbacks,
// events, delegates) may destroy any object, the caller's own included; native code that goes on
// after the call asks the LiveObject for the object again instead of touching the pointer it had:
//
//   const LiveObject<Camera> self(*this);
//   SendMessageAny(kOnPreCull, data);  // script code runs
//   if (!self.IsAlive())
//       return;                        // destroyed meanwhile: nothing of it is touched
//
// The object counts as alive while the instance-id map still leads from its id to the same
// address; ids are never reused, so an object made later at that address does not count. During
// its own destruction an object leaves the map before CleanupBeforeDestroy runs, so a call made
// from the clean-up sees it as gone. Lists that script code can change are walked by index with
// each entry looked up again (an id list, LiveObject entries), or over a copy.
//
// Thread rules: the id map's lookups are lock-free; an object may be destroyed only on the
// threads Object.h allows, so a LiveObject answers for the thread that destroys objects.
#include <cstdint>
#include "Runtime/Objects/Object.h"

template <class T> class LiveObject
{
public:
    LiveObject() = default;
    explicit LiveObject(T& object) : m_Object(&object), m_InstanceID(object.GetInstanceID()) {}
    explicit LiveObject(T* object)
        : m_Object(object), m_InstanceID(object != nullptr ? object->GetInstanceID() : 0)
    {
    }

    // The object while it lives; null once it was destroyed (or for none).
    T* Get() const
    {
        return m_Object != nullptr &&
                       Object::IDToPointer(m_InstanceID) == static_cast<const Object*>(m_Object)
                   ? m_Object
                   : nullptr;
    }
    bool IsAlive() const { return Get() != nullptr; }
    // The id the object had when remembered (0 for none); it still names the object while alive.
    int32_t GetInstanceID() const { return m_InstanceID; }

private:
    T* m_Object = nullptr;
    int32_t m_InstanceID = 0;
};

// The object of the id when it is still alive and of class T (or derived), else null: the
// re-lookup of objects remembered by id across script calls.
template <class T> T* LiveObjectOfID(int32_t instanceID)
{
    Object* object = Object::IDToPointer(instanceID);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}
