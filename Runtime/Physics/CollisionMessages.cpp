// The physics manager's collision and trigger messages: the kit's reports of a step become queued
// records (during fetchResults), which the step then delivers as "OnTriggerExit" /
// "OnTriggerEnter", "OnTriggerStay" and "OnCollisionEnter" / "OnCollisionExit" /
// "OnCollisionStay", with immediate destruction forbidden. Every receiver is looked up again by
// instance id before each send, since a handler may destroy (deferred) or disable any object.
#include <algorithm>
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/LiveObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"

// A declaration is enough, because the name only selects the type descriptor that
// SendCollisionMessages attaches to its messages.
class Collision;

namespace
{
// Restores the previous immediate-destruction state however the dispatch is left.
class ImmediateDestructionForbidden
{
public:
    // The setter hands back the state it replaced, so nested scopes unwind properly: an inner one
    // saves true and puts true back, and only the outermost returns to the earlier value.
    ImmediateDestructionForbidden() : m_Previous(SetDisableImmediateDestruction(true)) {}
    ~ImmediateDestructionForbidden() { SetDisableImmediateDestruction(m_Previous); }
    // A copy would restore the saved state a second time, possibly while the original scope is
    // still running.
    ImmediateDestructionForbidden(const ImmediateDestructionForbidden&) = delete;
    ImmediateDestructionForbidden& operator=(const ImmediateDestructionForbidden&) = delete;

private:
    bool m_Previous;
};

// Id 0 means no collider. The shape is dereferenced, so the kit callbacks test their removed flags
// before calling this.
int32_t ColliderIDOf(const physkit::Shape* shape)
{
    return shape != nullptr && shape->userData != nullptr
               ? static_cast<Collider*>(shape->userData)->GetInstanceID()
               : 0;
}

// Static actors give 0, which later makes SendCollisionMessages address the collider on that side
// instead.
int32_t RigidbodyIDOf(const physkit::RigidActor* actor)
{
    return actor != nullptr && actor->isRigidDynamic() && actor->userData != nullptr
               ? static_cast<Rigidbody*>(actor->userData)->GetInstanceID()
               : 0;
}

// Anything but a dynamic actor counts as being at rest. A body falling at (0, -5, 0) onto a static
// floor as actor 0 thus gives a relative velocity of (0, -5, 0).
Vector3f VelocityOf(const physkit::RigidActor* actor)
{
    return actor != nullptr && actor->isRigidDynamic()
               ? FromKit(static_cast<const physkit::RigidDynamic*>(actor)->getLinearVelocity())
               : Vector3f(0.0f, 0.0f, 0.0f);
}

int32_t GameObjectIDOf(const Vexel::Component* component)
{
    return component != nullptr ? component->GetGameObjectInstanceID() : 0;
}

// Null is accepted so that callers can pass the result of GetAttachedRigidbody unchecked.
bool ReceivesTriggerStay(const Vexel::Component* component)
{
    return component != nullptr && component->GetGameObjectPtr() != nullptr &&
           (component->GetGameObject().GetSupportedMessages() & kSupportsTriggerStay) != 0;
}

// The key of a record's colliders' current shapes; false when either has none (or is gone).
bool CurrentKey(int32_t triggerID, int32_t otherID, TriggerPairKey& key)
{
    const Collider* trigger = LiveObjectOfID<Collider>(triggerID);
    const Collider* other = LiveObjectOfID<Collider>(otherID);
    // On failure the key is left as it was, so callers must test the result before using it.
    if (trigger == nullptr || other == nullptr || trigger->GetShape() == nullptr ||
        other->GetShape() == nullptr)
        return false;
    // The shape ids are read afresh on each call. A collider whose shape was rebuilt therefore
    // yields another key than the one its pair was stored under, which is how the stay pass
    // recognises an outdated pair.
    key = TriggerPairKey{trigger->GetShape()->getId(), other->GetShape()->getId()};
    return true;
}

// The rigid body a collider's shape is attached to, or null.
const Rigidbody* BodyOf(int32_t colliderID)
{
    const Collider* collider = LiveObjectOfID<Collider>(colliderID);
    return collider != nullptr ? collider->GetAttachedRigidbody() : nullptr;
}
} // namespace

// --- Kit callbacks (during fetchResults) ---------------------------------------------------------

void PhysicsManager::onContact(const physkit::ContactPairHeader& header, const physkit::ContactPair* pairs,
                               uint32_t count)
{
    // Naming the two sides means reading the actors, so a report with a removed actor is dropped
    // whole and leads to no message, not even an exit.
    if ((header.flags & (physkit::eREMOVED_ACTOR_0 | physkit::eREMOVED_ACTOR_1)) != 0)
        return;
    dynamic_array<physkit::ContactPairPoint> points(kMemTempAlloc);
    for (uint32_t i = 0; i < count; ++i)
    {
        const physkit::ContactPair& pair = pairs[i];
        // Only this pair is skipped; the other pairs under the same header are still queued.
        if ((pair.flags & (physkit::eREMOVED_SHAPE_0 | physkit::eREMOVED_SHAPE_1)) != 0)
            continue;
        // The queue owns the record from the push_back below until SendCollisionMessages has
        // delivered and deleted it.
        CollisionRecord* record = SK_NEW(CollisionRecord, kMemPhysics)();
        record->events = pair.events;
        for (int side = 0; side < 2; ++side)
        {
            record->rigidbody[side] = RigidbodyIDOf(header.actors[side]);
            record->collider[side] = ColliderIDOf(pair.shapes[side]);
        }
        // A pair without points still becomes a record, with an empty contact list and a zero
        // impulse.
        if (pair.contactCount > 0)
        {
            // The buffer is reused from pair to pair and its contents are undefined until
            // extractContacts fills them, so the loop below reads no further than the extracted
            // count.
            points.resize_uninitialized(pair.contactCount);
            const uint32_t extracted = pair.extractContacts(points.data(), pair.contactCount);
            const bool impulses = (pair.flags & physkit::eHAS_IMPULSES) != 0;
            record->contacts.reserve(extracted);
            for (uint32_t p = 0; p < extracted; ++p)
            {
                ContactPointRecord contact;
                // Points are stored as side 0 sees them. ConvertCollisionToScript swaps the
                // colliders and turns the normal for side 1.
                contact.thisCollider = record->collider[0];
                contact.otherCollider = record->collider[1];
                contact.point = FromKit(points[p].position);
                contact.normal = FromKit(points[p].normal);
                contact.separation = points[p].separation;
                record->contacts.push_back(contact);
                // Without the flag the impulses of the points are not read, and the total stays
                // zero.
                if (impulses)
                    record->totalImpulse += FromKit(points[p].impulse);
            }
        }
        // Taken now rather than at delivery, so a handler that changes a velocity does not alter
        // what later receivers are told.
        record->relativeVelocity = VelocityOf(header.actors[0]) - VelocityOf(header.actors[1]);
        m_CollisionQueue.push_back(record);
    }
}

void PhysicsManager::onTrigger(physkit::TriggerPair* pairs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const physkit::TriggerPair& pair = pairs[i];
        // With both shapes present, their colliders can be named directly. The pair maps are left
        // alone here, since ProcessTriggerEvents updates them just before it sends the message.
        if ((pair.flags & (physkit::eREMOVED_SHAPE_TRIGGER | physkit::eREMOVED_SHAPE_OTHER)) == 0)
        {
            m_TriggerQueue.push_back(TriggerEventRecord{pair.status, ColliderIDOf(pair.triggerShape),
                                                        ColliderIDOf(pair.otherShape)});
            continue;
        }
        // A removed shape: the pair maps name its colliders, unless the pair was forgotten.
        const TriggerPairKey key{pair.triggerShapeId, pair.otherShapeId};
        // A pair can be in both maps, because CopyMatchingPairsToStay adds a stay entry without
        // taking the other one away. Both entries are marked, yet a single event is queued.
        bool found = false;
        TriggerEventRecord record{pair.status, 0, 0};
        auto stay = m_StayPairs.find(key);
        if (stay != m_StayPairs.end() && !stay->second.removed)
        {
            record.triggerCollider = stay->second.triggerCollider;
            record.otherCollider = stay->second.otherCollider;
            found = true;
            // The reported ids are the way back to this entry. Once the collider has a new shape,
            // CurrentKey returns a different key, so marking it at delivery would miss the old
            // one.
            MarkRemoved(m_StayPairs, m_StayRemovals, key);
        }
        auto other = m_OtherPairs.find(key);
        if (other != m_OtherPairs.end() && !other->second.removed)
        {
            record.triggerCollider = other->second.triggerCollider;
            record.otherCollider = other->second.otherCollider;
            found = true;
            MarkRemoved(m_OtherPairs, m_OtherRemovals, key);
        }
        // A pair that neither map names, or whose entries are already marked, produces no event. A
        // queued one can still be dropped by ProcessTriggerEvents if a collider has no shape by
        // then.
        if (found)
            m_TriggerQueue.push_back(record);
    }
}

// --- Pair bookkeeping ----------------------------------------------------------------------------

void PhysicsManager::MarkRemoved(TriggerPairMap& map, dynamic_array<TriggerPairKey>& removals,
                                 const TriggerPairKey& key)
{
    // Entries are flagged rather than erased, so loops over the maps stay valid;
    // PurgeRemovedTriggerPairs erases them later. Returning early for a flagged entry keeps its
    // key from being listed twice.
    auto found = map.find(key);
    if (found == map.end() || found->second.removed)
        return;
    found->second.removed = true;
    removals.push_back(key);
}

// Flags the matching entries of both maps without queuing an exit. If the kit later reports the
// lost touch of a removed shape, onTrigger finds only flagged entries and stays silent. The flag
// and the removal list must be set together, because the purge visits listed keys only.
template <class Match> void PhysicsManager::ForgetTriggerPairs(Match&& match)
{
    for (auto& [key, entry] : m_OtherPairs)
    {
        if (!entry.removed && match(entry))
        {
            entry.removed = true;
            m_OtherRemovals.push_back(key);
        }
    }
    for (auto& [key, entry] : m_StayPairs)
    {
        if (!entry.removed && match(entry))
        {
            entry.removed = true;
            m_StayRemovals.push_back(key);
        }
    }
}

// Whether a pair gets stay messages is decided when it is entered. This lets pairs that were
// already touching join the stay map after the messages of an object have changed. It copies each
// live match without asking ReceivesTriggerStay again.
template <class Match> void PhysicsManager::CopyMatchingPairsToStay(Match&& match)
{
    for (const auto& [key, entry] : m_OtherPairs)
    {
        if (entry.removed || !match(entry))
            continue;
        // The copy is stored under the key of the present shapes, since the stay pass would
        // discard it under an old one. Assigning also clears the flag of an entry awaiting the
        // purge. The insertion goes into the other map, so the running loop is not disturbed.
        TriggerPairKey current;
        if (CurrentKey(entry.triggerCollider, entry.otherCollider, current))
            m_StayPairs[current] = TriggerPairEntry{false, entry.triggerCollider, entry.otherCollider};
    }
}

void PhysicsManager::OnColliderMessagesChanged(Collider& collider)
{
    const int32_t id = collider.GetInstanceID();
    CopyMatchingPairsToStay([id](const TriggerPairEntry& entry)
                            { return entry.triggerCollider == id || entry.otherCollider == id; });
}

// Entries hold no body ids, so each one is matched through the bodies its colliders are attached
// to at this moment.
void PhysicsManager::OnRigidbodyMessagesChanged(Rigidbody& rigidbody)
{
    const Rigidbody* body = &rigidbody;
    CopyMatchingPairsToStay(
        [body](const TriggerPairEntry& entry)
        { return BodyOf(entry.triggerCollider) == body || BodyOf(entry.otherCollider) == body; });
}

// Matching by instance id needs no shape, so this works even when the collider's shape is already
// gone.
void PhysicsManager::ForgetTriggerPairsOfCollider(Collider& collider)
{
    const int32_t id = collider.GetInstanceID();
    ForgetTriggerPairs([id](const TriggerPairEntry& entry)
                       { return entry.triggerCollider == id || entry.otherCollider == id; });
}

// The match depends on the current attachment, so this has to run while the colliders still report
// this body.
void PhysicsManager::ForgetTriggerPairsOfRigidbody(Rigidbody& rigidbody)
{
    const Rigidbody* body = &rigidbody;
    ForgetTriggerPairs(
        [body](const TriggerPairEntry& entry)
        { return BodyOf(entry.triggerCollider) == body || BodyOf(entry.otherCollider) == body; });
}

// The flag is tested again because a listed key may have come back to life. If a pair is lost and
// found again in one step, the first event flags and lists it and the second stores a fresh entry
// under the same key; that entry must survive. Erasing invalidates iterators to the entry, so do
// not call this from inside a loop over the maps.
void PhysicsManager::PurgeRemovedTriggerPairs()
{
    for (const TriggerPairKey& key : m_StayRemovals)
    {
        auto found = m_StayPairs.find(key);
        if (found != m_StayPairs.end() && found->second.removed)
            m_StayPairs.erase(found);
    }
    m_StayRemovals.clear();
    for (const TriggerPairKey& key : m_OtherRemovals)
    {
        auto found = m_OtherPairs.find(key);
        if (found != m_OtherPairs.end() && found->second.removed)
            m_OtherPairs.erase(found);
    }
    m_OtherRemovals.clear();
}

// --- Dispatch ------------------------------------------------------------------------------------

void PhysicsManager::DispatchSimulationEvents()
{
    // Has to outlive all three passes, since the senders keep using a receiver while its handlers
    // run. Enter and exit events go first, so a pair entered in this step already gets its first
    // stay message here, and a pair that was left gets none.
    const ImmediateDestructionForbidden forbidden;
    ProcessTriggerEvents();
    SendTriggerStayMessages();
    SendCollisionMessages();
}

// Sends one trigger event to up to four receivers. Who they are is settled before the first send
// and kept as ids, because each handler may destroy, detach or reconfigure the objects involved.
void PhysicsManager::SendTriggerMessage(int32_t triggerID, int32_t otherID, const MessageIdentifier& message)
{
    Collider* trigger = LiveObjectOfID<Collider>(triggerID);
    Collider* other = LiveObjectOfID<Collider>(otherID);
    if (trigger == nullptr || other == nullptr)
        return;
    const Rigidbody* otherBody = other->GetAttachedRigidbody();
    const int32_t otherBodyID = otherBody != nullptr ? otherBody->GetInstanceID() : 0;
    // If the other collider sits on a child object and its body on the parent, this is the parent.
    // A trigger on the child then differs from it and gets a message of its own in step 3.
    const int32_t secondReceiverGameObject =
        otherBody != nullptr ? GameObjectIDOf(otherBody) : GameObjectIDOf(other);
    const Rigidbody* triggerBody = trigger->GetAttachedRigidbody();
    const int32_t triggerBodyID = triggerBody != nullptr ? triggerBody->GetInstanceID() : 0;
    const bool triggerBodyElsewhere =
        triggerBody != nullptr && GameObjectIDOf(triggerBody) != GameObjectIDOf(trigger);
    const bool otherIsTrigger = other->GetIsTrigger();
    const int32_t otherGameObject = GameObjectIDOf(other);
    const RTTI* type = message.parameterType;

    // A missing argument cancels the send just as a missing receiver does, so if the first handler
    // gets rid of the other collider, the remaining sends that need it fall away.
    auto send = [&](int32_t receiverID, int32_t argumentID)
    {
        Vexel::Component* receiver = LiveObjectOfID<Vexel::Component>(receiverID);
        Object* argument = Object::IDToPointer(argumentID);
        if (receiver == nullptr || argument == nullptr)
            return;
        MessageData data(argument, type);
        receiver->SendMessageAny(message, data);
    };
    // 1. The trigger, with the other collider.
    send(triggerID, otherID);
    // 2. The other collider's rigid body, or the other collider, with the trigger.
    send(otherBodyID != 0 ? otherBodyID : otherID, triggerID);
    // 3. The other collider too when it is a trigger on another game object than receiver 2's.
    if (otherIsTrigger && otherGameObject != secondReceiverGameObject)
        send(otherID, triggerID);
    // 4. The trigger's rigid body when it lives on another game object than the trigger.
    if (triggerBodyElsewhere)
        send(triggerBodyID, otherID);
}

// The queue is swapped out first, so the loop walks a list that nothing else can append to while
// handlers run.
void PhysicsManager::ProcessTriggerEvents()
{
    dynamic_array<TriggerEventRecord> events(kMemPhysics);
    events.swap(m_TriggerQueue);
    for (size_t i = 0; i < events.size(); ++i)
    {
        const TriggerEventRecord record = events[i];
        TriggerPairKey key;
        // Also drops events whose collider lost its shape after the report, whether through the
        // kit or through an earlier handler in this loop.
        if (!CurrentKey(record.triggerCollider, record.otherCollider, key))
            continue;
        if (record.status == physkit::eNOTIFY_TOUCH_LOST)
        {
            // Marked before the send, so a handler that triggers a copy to the stay map does not
            // bring the ended pair back.
            MarkRemoved(m_StayPairs, m_StayRemovals, key);
            MarkRemoved(m_OtherPairs, m_OtherRemovals, key);
            SendTriggerMessage(record.triggerCollider, record.otherCollider, kOnTriggerExit);
        }
        else if (record.status == physkit::eNOTIFY_TOUCH_FOUND)
        {
            const Collider* trigger = LiveObjectOfID<Collider>(record.triggerCollider);
            const Collider* other = LiveObjectOfID<Collider>(record.otherCollider);
            // Both pointers are valid because CurrentKey has just succeeded. One interested
            // receiver out of the four is enough; pairs without one go to the other map, which the
            // stay pass does not walk.
            const bool stay = ReceivesTriggerStay(trigger) || ReceivesTriggerStay(other) ||
                              ReceivesTriggerStay(other->GetAttachedRigidbody()) ||
                              ReceivesTriggerStay(trigger->GetAttachedRigidbody());
            (stay ? m_StayPairs : m_OtherPairs)[key] =
                TriggerPairEntry{false, record.triggerCollider, record.otherCollider};
            // The entry is stored before the send, so a handler that changes an object's messages
            // or forgets its pairs already finds this one.
            SendTriggerMessage(record.triggerCollider, record.otherCollider, kOnTriggerEnter);
        }
    }
    events.clear();
    // Gives the allocated buffer back for the next step, unless new events have been queued
    // meanwhile, which the swap would lose.
    if (m_TriggerQueue.empty())
        m_TriggerQueue.swap(events);
}

void PhysicsManager::SendTriggerStayMessages()
{
    // Over a copy of the keys: handlers may add pairs (OnColliderMessagesChanged) or mark them.
    dynamic_array<TriggerPairKey> keys(kMemTempAlloc);
    keys.reserve(m_StayPairs.size());
    for (const auto& [key, entry] : m_StayPairs)
    {
        if (!entry.removed)
            keys.push_back(key);
    }
    for (const TriggerPairKey& key : keys)
    {
        // An earlier handler may have had this pair marked after the keys were copied, so its
        // state is checked again right before the send.
        auto found = m_StayPairs.find(key);
        if (found == m_StayPairs.end() || found->second.removed)
            continue;
        // Copied out of the map, so the ids do not depend on the entry while handlers run.
        const TriggerPairEntry entry = found->second;
        TriggerPairKey current;
        // A key that no longer fits means a collider is gone or has a new shape. The old pair is
        // then retired without a message.
        if (CurrentKey(entry.triggerCollider, entry.otherCollider, current) && current == key)
            SendTriggerMessage(entry.triggerCollider, entry.otherCollider, kOnTriggerStay);
        else
            MarkRemoved(m_StayPairs, m_StayRemovals, key);
    }
}

void PhysicsManager::SendCollisionMessages()
{
    dynamic_array<CollisionRecord*> records(kMemPhysics);
    // The records now belong to this function, which deletes them once all are delivered.
    records.swap(m_CollisionQueue);
    const RTTI* type = &TypeContainer<Collision>::rtti;
    auto sendToSide = [type](CollisionRecord& record, int side, const MessageIdentifier& message)
    {
        // Both sides share one record, so the side must be set before each send for the receiver
        // to see the collision from its own end.
        record.flipped = uint8_t(side);
        Vexel::Component* receiver = LiveObjectOfID<Vexel::Component>(record.rigidbody[side]);
        // The body is preferred. The collider takes over when that side had no body (id 0) or the
        // body has since gone.
        if (receiver == nullptr)
            receiver = LiveObjectOfID<Vexel::Component>(record.collider[side]);
        if (receiver == nullptr)
            return;
        MessageData data(&record, type);
        receiver->SendMessageAny(message, data);
    };
    for (size_t i = 0; i < records.size(); ++i)
    {
        CollisionRecord& record = *records[i];
        // One record can carry several events. With found (4) and lost (16) both set, events is 20
        // and both sides get the enter message before either gets the exit.
        const MessageIdentifier* messages[3] = {nullptr, nullptr, nullptr};
        int count = 0;
        if ((record.events & physkit::eNOTIFY_TOUCH_FOUND) != 0)
            messages[count++] = &kOnCollisionEnter;
        if ((record.events & physkit::eNOTIFY_TOUCH_LOST) != 0)
            messages[count++] = &kOnCollisionExit;
        if ((record.events & physkit::eNOTIFY_TOUCH_PERSISTS) != 0)
            messages[count++] = &kOnCollisionStay;
        for (int m = 0; m < count; ++m)
        {
            sendToSide(record, 0, *messages[m]);
            sendToSide(record, 1, *messages[m]);
        }
    }
    // Deleted only after the last send, because each message carries the record's address. A
    // receiver must not keep that pointer.
    for (size_t i = records.size(); i > 0; --i)
        SK_DELETE(records[i - 1], kMemPhysics);
    records.clear();
    if (m_CollisionQueue.empty())
        m_CollisionQueue.swap(records);
}

ScriptCollision PhysicsManager::ConvertCollisionToScript(const CollisionRecord& record, bool flipped)
{
    ScriptCollision collision;
    collision.impulse = record.totalImpulse;
    // The stored value is actor 0 minus actor 1, and each side is given the other's velocity minus
    // its own. If side 0 falls at (0, -5, 0) onto something at rest, it is told (0, 5, 0) and side
    // 1 is told (0, -5, 0).
    collision.relativeVelocity = flipped ? record.relativeVelocity : -record.relativeVelocity;
    const int otherSide = flipped ? 0 : 1;
    // Null when the other side had no body or it has been destroyed since the report.
    collision.rigidbody = LiveObjectOfID<Rigidbody>(record.rigidbody[otherSide]);
    collision.collider = LiveObjectOfID<Collider>(record.collider[otherSide]);
    collision.contacts.reserve(record.contacts.size());
    for (const ContactPointRecord& contact : record.contacts)
    {
        ScriptContactPoint point;
        point.point = contact.point;
        point.separation = contact.separation;
        if (!flipped)
        {
            point.normal = contact.normal;
            point.thisColliderInstanceID = contact.thisCollider;
            point.otherColliderInstanceID = contact.otherCollider;
        }
        else
        {
            // Seen from side 1 the normal points the opposite way and the two colliders trade
            // places.
            point.normal = -contact.normal;
            point.thisColliderInstanceID = contact.otherCollider;
            point.otherColliderInstanceID = contact.thisCollider;
        }
        collision.contacts.push_back(point);
    }
    return collision;
}
