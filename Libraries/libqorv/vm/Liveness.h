#pragma once
// Which managed objects of a class are still reachable: a walk of the object graph, with every
// thread registered with the collector stopped, from one root object or from the static fields
// of all classes outside the core library. Reachable objects whose class is the filter class or
// derives from it (every object when there is no filter) are reported in batches of up to 64.
//
// Calling order: Begin, any number of FromRoot and FromStatics, End. Between Begin and End the
// world is stopped; the caller (and the callbacks, which run on the calculating thread) must not
// allocate managed objects or take locks that other managed threads may hold. An object is
// reported at most once per calculation: it stays marked until End.
//
// What the walk follows: an object's references come from its class's mark descriptor when that
// is the collector's bitmap form (the 64-bit descriptor that class set-up decided with the
// collector glue: word i of the object is a reference when bit 63 - i is set); arrays visit their
// elements; every other object has its instance fields read through the class records. The walk
// follows only the root, static fields and object fields, not thread stacks or handles.
//
// Invariant: only the calculating thread touches the state and the marks, and only while the
// world is stopped; whenever it restarts the world (to grow an array) no object carries a mark.
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

struct QorvArray;

namespace qorv::vm
{

class LivenessState
{
public:
    using ReportCallback = void (*)(QorvObject** objects, int32_t count, void* userData);
    using WorldCallback = void (*)();

    // Stops the world (calling `worldStopped` just before) and returns the calculation's state.
    // `requestedCount` sizes the first arrays; the callbacks may be null.
    static LivenessState* Begin(QorvClass* filter, int32_t requestedCount, ReportCallback callback,
                                void* userData, WorldCallback worldStarted, WorldCallback worldStopped);
    // Reports the objects reachable from `root` (nothing for null).
    static void FromRoot(QorvObject* root, LivenessState* state);
    // Reports the objects reachable from the static fields of the classes outside the core library.
    static void FromStatics(LivenessState* state);
    // Clears the marks, restarts the world (calling `worldStarted` just after) and frees the state.
    static void End(LivenessState* state);

    // Objects reports come in batches of this many.
    static constexpr int32_t kBatchSize = 64;

private:
    struct ObjectArray
    {
        QorvObject** data;
        uint32_t count;
        uint32_t capacity; // the top bit marks storage the array does not own
    };
    static constexpr uint32_t kNotOwned = 0x80000000u;

    LivenessState() = default;
    void Add(QorvObject* object);
    bool Grow(ObjectArray& array);
    void Traverse(QorvObject* object);
    void TraverseArray(QorvArray* array, QorvClass* klass);
    void TraverseFields(uint8_t* data, const QorvClass* klass, uint32_t headerAdjust);
    void TraverseStruct(uint8_t* data, QorvClass* structClass);
    void ProcessPending();
    void Report();
    void MarkVisited(bool marked);
    bool Matches(const QorvClass* klass) const;

    uint32_t m_First = 0;
    ObjectArray m_Visited{};
    ObjectArray m_Pending{};
    QorvClass* m_Filter = nullptr;
    void* m_UserData = nullptr;
    ReportCallback m_Callback = nullptr;
    WorldCallback m_WorldStarted = nullptr;
    WorldCallback m_WorldStopped = nullptr;
};

} // namespace qorv::vm
