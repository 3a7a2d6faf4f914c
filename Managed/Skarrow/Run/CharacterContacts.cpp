// The character's body contacts, crashes and their events (Character.decl), on the rules of
// ContactRules.h.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Run/CharacterSensor.h"
#include "Managed/Skarrow/Run/ContactRules.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/Coin.h"
#include "Skarrow/PickupSpawnPoint.h"
#include "Skarrow/CollisionSensor.h"
#include "Skarrow/GameLog.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/MovementVariants.h"
#include "Skarrow/StumbledHandler.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Bounds.h"
#include "VexelEngine/CharacterController.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "Skarrow/CharacterContacts.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Uses the engine's own null comparison rather than a bare pointer test, so it suits objects that
// a handler may have destroyed while a pointer to them is still held.
bool ContactAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// The id is a plain number, so it can be kept across a call into script code and compared
// afterwards without relying on the object still being there.
int32_t ContactIdOf(void* object)
{
    return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// Whether the character survived a call into script code as the same object.
bool ContactStill(Skarrow_Character_t* self, int32_t id)
{
    // The liveness test must come first: the short circuit keeps the id from being asked of an
    // object that is gone.
    return ContactAlive(self) && ContactIdOf(self) == id;
}

// Turns the engine's centre and half-size bounds into the min and max corners the contact rules
// work on. A centre of 10 with an extent of 1.5 gives 8.5 to 11.5 on that axis.
contactrules::ContactBox ContactBoxOf(VexelEngine_Collider_t* collider)
{
    VexelEngine_Bounds_t bounds = VexelEngine_Collider_get_bounds(collider, nullptr);
    contactrules::ContactBox box;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    box.min[0] = c.x - e.x;
    box.min[1] = c.y - e.y;
    box.min[2] = c.z - e.z;
    box.max[0] = c.x + e.x;
    box.max[1] = c.y + e.y;
    box.max[2] = c.z + e.z;
    return box;
}

// Compares a managed UTF-16 string with a plain literal by whole length and then unit by unit, so
// "Train" does not match "TrainRamp". Each byte of the literal is widened on its own, so the
// literals must stay ASCII. A null string matches nothing.
bool ContactTextIs(QorvString* text, const char* expected)
{
    if (text == nullptr)
        return false;
    const size_t length = std::strlen(expected);
    if (size_t(text->length) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (text->chars[i] != char16_t(expected[i]))
            return false;
    return true;
}

QorvString* ContactTagOf(VexelEngine_Collider_t* other)
{
    return VexelEngine_Component_get_tag(reinterpret_cast<VexelEngine_Component_t*>(other), nullptr);
}

QorvString* ContactNameOf(VexelEngine_Collider_t* other)
{
    return VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(other), nullptr);
}

// The layer belongs to the game object rather than the collider, hence the two steps.
int32_t ContactLayerOf(VexelEngine_Collider_t* other)
{
    return VexelEngine_GameObject_get_layer_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(other), nullptr),
        nullptr);
}

// Returns the transform's position by value, so a caller's copy does not follow later movement.
// This is the object's origin, not the centre of the body collider.
Vector3f ContactPositionOf(Skarrow_Character_t* self)
{
    return VexelEngine_Transform_get_position(
        VexelEngine_Component_get_transform_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
        nullptr);
}

// The layers of Character.decl.
constexpr int32_t kGroundLayer = 8;
// Colliders on this layer are looked up for an obstacle kind, and those that are triggers cause a
// stumble directly.
constexpr int32_t kObstacleLayer = 9;
// Contacts on this layer are dropped before coins and pickups are looked for. A roof is the
// exception, because its tag is tested before the layer.
constexpr int32_t kPassThroughLayer = 10;
// Handled exactly like the ground layer on entry.
constexpr int32_t kTriggerGroundLayer = 12;

// The eleven obstacle-kind tags, in the order of their kind codes.
constexpr const char* kObstacleKindTags[] = {"Barrier",   "Train",      "TrainRamp", "Tunnel", "Sign",    "Pole",
                                             "LowBarrier", "HighBarrier", "Wagon",    "Bush",   "Pillar"};

// Folds the tag text into the few roles the rules distinguish; the three front tags share one
// role. A null or empty tag gives None, while unknown text gives Other. Both the solid contact
// decision and the crash type go through here, so a new crash tag needs adding only once.
contactrules::ContactTag ContactTagRole(QorvString* tag)
{
    if (ContactTextIs(tag, "CrashTop"))
        return contactrules::ContactTag::CrashA;
    if (ContactTextIs(tag, "CrashFront") || ContactTextIs(tag, "CrashFrontLow") ||
        ContactTextIs(tag, "CrashFrontHigh"))
        return contactrules::ContactTag::CrashB;
    if (ContactTextIs(tag, "CrashTopSide"))
        return contactrules::ContactTag::CrashC;
    if (ContactTextIs(tag, "Bounce"))
        return contactrules::ContactTag::Bounce;
    return tag != nullptr && tag->length > 0 ? contactrules::ContactTag::Other : contactrules::ContactTag::None;
}

// Index of the roof volume among the first roofTriggers entries, −1 when it is not held.
int32_t ContactRoofIndex(Skarrow_Character_t* self, VexelEngine_Collider_t* roof)
{
    QorvArray* roofs = self->roofColliders;
    // The search is bounded by both the held count and the array length, and a null array ends it
    // at once. Slots past the count are not looked at. Matching is by pointer, not by liveness.
    for (int32_t i = 0; roofs != nullptr && i < self->roofTriggers && i < qorv::codegen::ArrayLength(roofs); ++i)
        if (qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(roofs, i) == roof)
            return i;
    return -1;
}

// Keeps the roof list as a set: a collider already held is not added again, so a single exit is
// enough to remove it.
void ContactAddRoof(Skarrow_Character_t* self, VexelEngine_Collider_t* roof, QorvClass* colliderClass)
{
    if (ContactRoofIndex(self, roof) >= 0)
        return;
    QorvArray* roofs = self->roofColliders;
    // The count is clamped to the array length, so the copy below cannot read past the old array.
    const int32_t count = roofs != nullptr ? std::min(self->roofTriggers, qorv::codegen::ArrayLength(roofs)) : 0;
    if (roofs == nullptr || count >= qorv::codegen::ArrayLength(roofs))
    {
        // Grows to twice the count plus four, so the capacity runs 0, 4, 12, 28. The extra four
        // makes the first allocation, from an empty list, large enough to hold an entry.
        QorvArray* grown = qorv::codegen::NewArray(colliderClass, count * 2 + 4);
        for (int32_t i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(grown, i) =
                qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(roofs, i);
        self->roofColliders = roofs = grown;
    }
    qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(roofs, count) = roof;
    // Written from the clamped count, so the held entries always fill the slots from 0 without
    // gaps.
    self->roofTriggers = count + 1;
}

// Shorthand for stumbles from solid contacts, which pass 0 as the first argument. The trigger
// branch calls Stumble itself because it may need to pass 1 there.
void ContactStumble(Skarrow_Character_t* self, int32_t horizontal, int32_t vertical, QorvString* name,
                    bool skipStatistics = false)
{
    Skarrow_Character_Stumble(self, 0, horizontal, vertical, name, false, skipStatistics, nullptr);
}
} // namespace

// --- Classification ---------------------------------------------------------------------------------

extern "C" int32_t Skarrow_Character_ClassifyAcross(Skarrow_Character_t* self, VexelEngine_Collider_t* other,
                                                    const QorvMethod*)
{
    NullCheck(self);
    // The body box goes first and the obstacle second. OnBodyContactEnter calls the same rule
    // directly with boxes it has already read, so a change to the arguments must be made in both
    // places.
    return contactrules::ClassifyAcross(ContactBoxOf(NullCheck(self->bodyCollider)), ContactBoxOf(NullCheck(other)),
                                        self->edgeWidth);
}

extern "C" int32_t Skarrow_Character_ClassifyHeight(Skarrow_Character_t* self, VexelEngine_Collider_t* other,
                                                    const QorvMethod*)
{
    NullCheck(self);
    return contactrules::ClassifyHeight(ContactBoxOf(NullCheck(self->bodyCollider)), ContactBoxOf(NullCheck(other)));
}

extern "C" int32_t Skarrow_Character_ClassifyAlong(Skarrow_Character_t* self, VexelEngine_Collider_t* other,
                                                   const QorvMethod*)
{
    NullCheck(self);
    // Measures from the transform's z rather than from the body box, unlike the other two
    // classifications.
    return contactrules::ClassifyAlong(ContactPositionOf(self).z, ContactBoxOf(NullCheck(other)),
                                       self->obstacleEndMargin);
}

extern "C" bool Skarrow_Character_EdgeTest(Skarrow_Character_t* self, VexelEngine_Collider_t* other, const QorvMethod*)
{
    NullCheck(self);
    // The movement comes from the two frame positions that LateUpdate shifts only after a frame
    // marked as moved. With a last z of 10 and a current z of 10.5, the rule receives 0.5 along z.
    // The position and previousPosition pair plays no part here.
    const Vector3f moved = self->currentFramePosition - self->lastFramePosition;
    const float movement[3] = {moved.x, moved.y, moved.z};
    return contactrules::EdgeTest(ContactBoxOf(NullCheck(self->bodyCollider)), ContactBoxOf(NullCheck(other)),
                                  movement);
}

extern "C" int32_t Skarrow_Character_GetObstacleKind(Skarrow_Character_t* self, VexelEngine_Collider_t* other,
                                                     const QorvMethod*)
{
    NullCheck(self);
    QorvString* tag = ContactTagOf(NullCheck(other));
    // The index in the tag table is what becomes the kind code, so "TrainRamp" passes 2. Inserting
    // or reordering tags changes the codes of the entries after them.
    for (int32_t i = 0; i < int32_t(std::size(kObstacleKindTags)); ++i)
        if (ContactTextIs(tag, kObstacleKindTags[i]))
            return contactrules::ObstacleKindCode(i);
    // Zero means that the tag names no obstacle kind; OnBodyContactEnter then leaves the obstacle
    // contact as it was.
    return 0;
}

// Returns 1 to 3 for the zone tags and 0 for anything else, a missing tag included. Both entry and
// exit treat 0 as no zone.
extern "C" int32_t Skarrow_Character_GetZoneKind(Skarrow_Character_t* self, VexelEngine_Collider_t* other,
                                                 const QorvMethod*)
{
    NullCheck(self);
    QorvString* tag = ContactTagOf(NullCheck(other));
    if (ContactTextIs(tag, "Zone1"))
        return 1;
    if (ContactTextIs(tag, "Zone2"))
        return 2;
    return ContactTextIs(tag, "Zone3") ? 3 : 0;
}

// --- Crashes and tagged hits ------------------------------------------------------------------------

extern "C" void Skarrow_Character_Crash(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Set before the handlers are looked at, so the cause is recorded even when nobody listens,
    // and handlers that do run already see it.
    self->crashCause = 2;
    System_Action_1_Int32_t* handlers = SkarrowEvents::Read(self->crashed);
    if (handlers == nullptr)
        return;
    // The type is derived from the stored tag of the last solid hit, not from a collider passed
    // in. lastHitTag therefore has to be set before this method is called, as OnBodyContactEnter
    // does.
    SkarrowCallbacks::SafeInvoke<void>(handlers, contactrules::CrashType(ContactTagRole(self->lastHitTag)));
}

extern "C" void Skarrow_Character_RaiseTaggedFrontHit(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_MovementVariants_t* variants = self->variants;
    // The variant counts only while its component exists and is enabled. It selects one of two
    // events, so a single hit never raises both.
    const bool variant = ContactAlive(variants) && VexelEngine_Behaviour_get_enabled_Wrapper(
                                                       reinterpret_cast<VexelEngine_Behaviour_t*>(variants), nullptr);
    SkarrowCallbacks::SafeInvoke<void>(
        SkarrowEvents::Read(variant ? self->taggedFrontHitVariant : self->taggedFrontHit));
}

// --- Contacts ---------------------------------------------------------------------------------------

// Every stumble, crash and lane change is script code: the character (by instance id) and the
// other collider are checked again before each next step.
extern "C" void Skarrow_Character_OnBodyContactEnter(Skarrow_Character_t* self, VexelEngine_Collider_t* other,
                                                     const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_OnBodyContactEnter);
    NullCheck(self);
    if (!ContactAlive(other))
        return;
    // Taken before anything that can run script code; each later ContactStill check compares
    // against it.
    const int32_t id = ContactIdOf(self);
    // Read once and reused for the obstacle decision further down, so a handler that moves the
    // character in between does not change how this contact is judged.
    const Vector3f position = ContactPositionOf(self);
    // Stored ahead of the session check, so it is updated even when no run is in progress.
    self->lastContactDistance = position.z;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!ContactAlive(session) || !Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr))
        return;
    QorvString* tag = ContactTagOf(other);
    // Roofs are handled before ignoreHits is consulted, so the roof list is still kept up to date
    // while hits are being ignored.
    if (ContactTextIs(tag, "Roof"))
    {
        ContactAddRoof(self, other, QORV_CLASS("VexelEngine.Collider"));
        const contactrules::ContactBox roof = ContactBoxOf(other);
        // The stored height lies 3 units below the top of the roof volume: a top at 9 gives 6.
        self->roofHeight = roof.max[1] - 3.0f;
        return;
    }
    if (self->ignoreHits)
        return;
    const int32_t layer = ContactLayerOf(other);
    // From here on, a contact made while the session reports a stumble has no effect at all, so
    // one stumble does not set off another through this path.
    if (layer == kPassThroughLayer || Skarrow_GameSession_get_IsStumbling(session, nullptr))
        return;
    // A touched coin is collected (its collected handlers are script code).
    auto* coin = reinterpret_cast<Skarrow_Coin_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(other),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.Coin")))),
        nullptr));
    if (ContactAlive(coin))
    {
        Skarrow_Coin_Collect(coin, nullptr);
        // Collecting may destroy either side. If both survive, the contact carries on, so a coin's
        // collider is still subject to the layer checks below.
        if (!ContactStill(self, id) || !ContactAlive(other))
            return;
    }
    // A touched spawned pickup is collected (the manager's collected handlers are script code).
    auto* pickup = reinterpret_cast<Skarrow_PickupSpawnPoint_t*>(VexelEngine_Component_GetComponent_System_Type(
        reinterpret_cast<VexelEngine_Component_t*>(other),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.PickupSpawnPoint")))),
        nullptr));
    // A pickup point that has nothing spawned is passed over without ending the contact.
    if (ContactAlive(pickup) && Skarrow_PickupSpawnPoint_IsSpawned(pickup, nullptr))
    {
        Skarrow_PickupSpawnPoint_Collect(pickup, nullptr);
        if (!ContactStill(self, id) || !ContactAlive(other))
            return;
    }
    // Runs before the trigger test, so trigger and solid obstacles alike report their kind.
    if (layer == kObstacleLayer)
    {
        const int32_t kind = Skarrow_Character_GetObstacleKind(self, other, nullptr);
        if (kind != 0)
            Skarrow_Character_SetObstacleContact(self, kind, nullptr);
        if (!ContactStill(self, id) || !ContactAlive(other))
            return;
    }
    const bool trigger = VexelEngine_Collider_get_isTrigger_Wrapper(other, nullptr);
    // Fetched while the collider is known to be alive; the stumbles below still need the name
    // after script code has run.
    QorvString* name = ContactNameOf(other);
    // Ground contacts end in this branch. Solid ground changes nothing; only ground triggers can
    // set the grounded value or a zone.
    if (layer == kGroundLayer || layer == kTriggerGroundLayer)
    {
        if (trigger)
        {
            // Touching the trigger is not enough: the controller must itself report being grounded
            // before the value is set.
            if (ContactAlive(self->controller) &&
                VexelEngine_CharacterController_get_isGrounded_Wrapper(self->controller, nullptr))
            {
                // The grounded value's handlers are script code.
                Skarrow_ObservableValue_1_set_Value_Boolean(self->isGrounded, true, nullptr);
                if (!ContactStill(self, id) || !ContactAlive(other))
                    return;
            }
            const int32_t zone = Skarrow_Character_GetZoneKind(self, other, nullptr);
            if (zone != 0)
            {
                // The lane is remembered with the zone because OnBodyContactExit reports the zone
                // only if both still match.
                self->zoneKind = zone;
                self->zoneLane = self->lane;
            }
        }
        return;
    }
    if (trigger)
    {
        // An obstacle trigger stumbles without going through the contact rules. A "StumbleTrigger"
        // passes 1 and a vertical value of 2, other tags pass 0 and 1. Triggers on the remaining
        // layers do nothing more.
        if (layer == kObstacleLayer)
        {
            if (ContactTextIs(tag, "StumbleTrigger"))
                Skarrow_Character_Stumble(self, 1, 2, 2, name, false, false, nullptr);
            else
                Skarrow_Character_Stumble(self, 0, 2, 1, name, false, false, nullptr);
        }
        return;
    }
    // A solid obstacle.
    self->lastHitTag = tag;
    // Solid colliders reach this point from any layer except the ground and pass-through ones, not
    // just from the obstacle layer.
    const contactrules::ContactBox body = ContactBoxOf(NullCheck(self->bodyCollider));
    const contactrules::ContactBox box = ContactBoxOf(other);
    contactrules::SolidContact contact;
    contact.across = contactrules::ClassifyAcross(body, box, self->edgeWidth);
    contact.height = contactrules::ClassifyHeight(body, box);
    // Uses the z read at the start of the contact, together with the box read just above.
    contact.along = contactrules::ClassifyAlong(position.z, box, self->obstacleEndMargin);
    contact.characterX = position.x;
    contact.obstacleMidX = box.Center(0);
    contact.laneChangeDirection = self->laneChangeDirection;
    contact.changingLane = Skarrow_Character_get_IsChangingLane(self, nullptr);
    // True while the middle of the body has not yet reached the near face of the obstacle. For a
    // body from z 10 to 11, an obstacle starting at 10.8 is in front, while one starting at 10.2
    // is not.
    contact.front = body.Center(2) < box.min[2];
    contact.jumping = self->isJumping;
    // Asks the controller directly instead of reading the observable isGrounded value, whose
    // setter runs handlers. A missing controller counts as not grounded.
    contact.grounded = ContactAlive(self->controller) &&
                       VexelEngine_CharacterController_get_isGrounded_Wrapper(self->controller, nullptr);
    contact.ceilingBlocked = self->ceilingBlocked;
    contact.ceilingHeight = self->ceilingHeight;
    contact.obstacleMinY = box.min[1];
    contact.tag = ContactTagRole(tag);
    contact.quickLaneChange = Skarrow_Character_get_QuickLaneChange(self, nullptr);
    contact.curvedFall = Skarrow_Character_get_CurvedFall(self, nullptr);
    contact.tutorial = session->tutorialMode;
    if (!ContactStill(self, id))
        return;
    // The edge test reads the ceiling state after this contact's own stop.
    const bool stops = contact.height == 0 && contact.jumping && !contact.grounded;
    const bool wasBlocked = self->ceilingBlocked;
    self->ceilingBlocked = self->ceilingBlocked || stops;
    contact.edgeTest = Skarrow_Character_EdgeTest(self, other, nullptr);
    self->ceilingBlocked = wasBlocked;
    // The whole reaction is decided here, before any of it is carried out, so the handlers run
    // below cannot alter which steps were chosen. They can only cut the sequence short by
    // destroying the character.
    const contactrules::ContactReaction reaction = contactrules::DecideSolidContact(contact);
    // These plain field writes come before the lane changes and events, so script code run by
    // those sees the upward movement already stopped.
    if (reaction.ceilingStop)
    {
        self->ceilingBlocked = true;
        self->ceilingReached = false;
        self->verticalVelocity = 0.0f;
        if (reaction.setCeilingHeight)
            self->ceilingHeight = reaction.ceilingHeight;
    }
    // Copied because starting a lane change may alter the field. Both calls below must reverse the
    // direction that was in force at the time of the hit: 1 becomes -1.
    const int32_t direction = self->laneChangeDirection;
    if (reaction.reverseLaneChange > 0.0f)
        Skarrow_Character_StartLaneChange(self, -direction, reaction.reverseLaneChange, nullptr);
    if (reaction.runLaneBack > 0.0f && ContactStill(self, id))
        Skarrow_Character_RunLaneChange(self, -direction, reaction.runLaneBack, nullptr);
    // Guards the direct writes to the character that follow; the calls further down each repeat
    // the check for themselves.
    if (!ContactStill(self, id))
        return;
    // Comes after the ceiling stop, so if a reaction asks for both, the hop velocity replaces the
    // zero set there.
    if (reaction.hop)
        self->verticalVelocity = Skarrow_Character_GetJumpVelocity(self, reaction.hopHeight, nullptr);
    // Counted before the events, so their handlers see the new total.
    if (reaction.countStumble)
        ++self->stumbles;
    if (reaction.quickLaneHit && ContactStill(self, id))
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->quickLaneHit));
    // The steps from here on are independent conditions, not alternatives: one reaction may ask
    // for several. Each tests the character again because the one before may have destroyed it.
    if (reaction.stumble && ContactStill(self, id))
        ContactStumble(self, reaction.stumbleHorizontal, reaction.stumbleVertical, name,
                       reaction.stumbleSkipsStatistics);
    // An edge stumble always passes a vertical value of 1 and leaves skipStatistics at its default
    // of false.
    if (reaction.edgeStumble && ContactStill(self, id))
        ContactStumble(self, reaction.edgeStumbleHorizontal, 1, name);
    if (reaction.taggedFrontHit && ContactStill(self, id))
        Skarrow_Character_RaiseTaggedFrontHit(self, nullptr);
    // Last on purpose of order: the stumbles and the front hit event are finished before crash
    // handlers run.
    if (reaction.crash && ContactStill(self, id))
        Skarrow_Character_Crash(self, nullptr);
}

extern "C" void Skarrow_Character_OnBodyContactExit(Skarrow_Character_t* self, VexelEngine_Collider_t* other,
                                                    const QorvMethod*)
{
    NullCheck(self);
    if (!ContactAlive(other))
        return;
    // Exits do not look at the session or ignoreHits, so a roof held from an earlier entry is
    // released whatever the state of the run.
    if (ContactTextIs(ContactTagOf(other), "Roof"))
    {
        const int32_t index = ContactRoofIndex(self, other);
        // A roof that was never recorded, for example one entered while no run was in progress,
        // leaves the list untouched.
        if (index < 0)
            return;
        QorvArray* roofs = self->roofColliders;
        // Closes the gap and keeps the order of entry: leaving A in [A, B, C] gives [B, C, null]
        // with a count of 2.
        for (int32_t i = index + 1; i < self->roofTriggers; ++i)
            qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(roofs, i - 1) =
                qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(roofs, i);
        --self->roofTriggers;
        // Clears the vacated slot, so the array does not keep a stale reference to the last
        // collider.
        qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(roofs, self->roofTriggers) = nullptr;
        return;
    }
    const int32_t id = ContactIdOf(self);
    const int32_t zone = Skarrow_Character_GetZoneKind(self, other, nullptr);
    // Counts only when the character leaves the same kind of zone in the lane it entered it in.
    // Entering "Zone2" in lane 1 and leaving it in lane 2 reports nothing.
    if (zone != 0 && zone == self->zoneKind && self->lane == self->zoneLane)
    {
        // The statistics count the obstacle first; their mission reports run script code.
        Skarrow_Character_CountObstacleEvent(zone, nullptr);
        if (!ContactStill(self, id))
            return;
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->zoneExited), zone);
    }
    // Independent of the lane test above: leaving a "Zone1" collider raises this event even after
    // a lane change. If the lane did match, it follows zoneExited.
    if (zone == 1 && ContactStill(self, id))
        SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(self->zoneOneExited));
}

// --- Events -----------------------------------------------------------------------------------------

#define SKARROW_CHARACTER_EVENT(Name, field, Handler)                                                         \
    extern "C" void Skarrow_Character_add_##Name(Skarrow_Character_t* self, Handler* handler, const QorvMethod*) \
    {                                                                                                          \
        SkarrowEvents::Add(NullCheck(self)->field, handler);                                                   \
    }                                                                                                          \
    extern "C" void Skarrow_Character_remove_##Name(Skarrow_Character_t* self, Handler* handler,               \
                                                    const QorvMethod*)                                         \
    {                                                                                                          \
        SkarrowEvents::Remove(NullCheck(self)->field, handler);                                                \
    }

// Each line expands to an add and a remove function for one field, such as
// Skarrow_Character_add_Stumbled and Skarrow_Character_remove_Stumbled. The first argument becomes
// part of the exported symbol, so renaming it breaks callers, while the second merely has to match
// the field. No semicolon is needed after function definitions.
SKARROW_CHARACTER_EVENT(Stumbled, stumbled, Skarrow_StumbledHandler_t)
SKARROW_CHARACTER_EVENT(Crashed, crashed, System_Action_1_Int32_t)
SKARROW_CHARACTER_EVENT(TaggedFrontHit, taggedFrontHit, System_Action_t)
SKARROW_CHARACTER_EVENT(TaggedFrontHitVariant, taggedFrontHitVariant, System_Action_t)
SKARROW_CHARACTER_EVENT(QuickLaneHit, quickLaneHit, System_Action_t)
SKARROW_CHARACTER_EVENT(ZoneExited, zoneExited, System_Action_1_Int32_t)
SKARROW_CHARACTER_EVENT(ZoneOneExited, zoneOneExited, System_Action_t)

#undef SKARROW_CHARACTER_EVENT

// --- The body sensor, positions and small answers ---------------------------------------------------

void SkarrowCharacterSensor(Skarrow_Character_t* character, bool subscribe, QorvClass* actionClass,
                            const QorvMethod* ctor, const QorvMethod* onEnter, const QorvMethod* onExit)
{
    // A character without a live sensor is left alone. This makes the unsubscribing call in
    // AttachBodySensor harmless the first time, when no sensor has been stored yet.
    if (!ContactAlive(character) || !ContactAlive(character->bodySensor))
        return;
    // New delegates are built even for unsubscribing. Removal therefore relies on .NET delegates
    // being equal when target and method are equal, so both calls must be given the same character
    // and the same methods.
    auto* entered = qorv::codegen::New<System_Action_1_VexelEngine_Collider_t>(actionClass);
    System_Action_1_ctor_VexelEngine_Collider(
        entered, reinterpret_cast<QorvObject*>(character),
        reinterpret_cast<intptr_t>(onEnter), ctor);
    auto* exited = qorv::codegen::New<System_Action_1_VexelEngine_Collider_t>(actionClass);
    System_Action_1_ctor_VexelEngine_Collider(
        exited, reinterpret_cast<QorvObject*>(character),
        reinterpret_cast<intptr_t>(onExit), ctor);
    Skarrow_CollisionSensor_t* sensor = character->bodySensor;
    if (subscribe)
    {
        Skarrow_CollisionSensor_add_Entered(sensor, entered, nullptr);
        Skarrow_CollisionSensor_add_Exited(sensor, exited, nullptr);
    }
    else
    {
        Skarrow_CollisionSensor_remove_Entered(sensor, entered, nullptr);
        Skarrow_CollisionSensor_remove_Exited(sensor, exited, nullptr);
    }
}

extern "C" void Skarrow_Character_AttachBodySensor(Skarrow_Character_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Character_AttachBodySensor);
    NullCheck(self);
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.CollisionSensor"))));
    auto* sensor = reinterpret_cast<Skarrow_CollisionSensor_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(self), type, true, nullptr));
    // Finding the sensor already in use ends the call, so attaching repeatedly does not subscribe
    // the handlers twice.
    if (!ContactAlive(sensor) || sensor == self->bodySensor)
        return;
    // Must run before bodySensor is replaced, because the helper works on whichever sensor the
    // field holds. Afterwards the old sensor could no longer be reached to unsubscribe from it.
    SkarrowCharacterSensor(self, false, QORV_CLASS("System.Action<VexelEngine.Collider>"),
                           QORV_METHOD("System.Action<VexelEngine.Collider>::.ctor"),
                           QORV_METHOD("Skarrow.Character::OnBodyContactEnter"),
                           QORV_METHOD("Skarrow.Character::OnBodyContactExit"));
    self->bodySensor = sensor;
    VexelEngine_Collider_t* collider = Skarrow_CollisionSensor_get_Collider(sensor, nullptr);
    // A sensor without a live collider leaves the previous bodyCollider in place.
    if (ContactAlive(self) && ContactAlive(collider))
        self->bodyCollider = collider;
    // Reads the field again and so subscribes to the new sensor. The body collider is already
    // updated by then, ready for the first contact.
    SkarrowCharacterSensor(self, true, QORV_CLASS("System.Action<VexelEngine.Collider>"),
                           QORV_METHOD("System.Action<VexelEngine.Collider>::.ctor"),
                           QORV_METHOD("Skarrow.Character::OnBodyContactEnter"),
                           QORV_METHOD("Skarrow.Character::OnBodyContactExit"));
}

extern "C" void Skarrow_Character_LateUpdate(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    const Vector3f now = ContactPositionOf(self);
    // The pair shifts only for a frame marked as moved, and the mark is used up here. It thus
    // keeps describing the last real step: with a current z of 5 and a new one of 6, it becomes 5
    // and 6, and stays so through idle frames.
    if (self->movedThisFrame)
    {
        self->lastFramePosition = self->currentFramePosition;
        self->currentFramePosition = now;
        self->movedThisFrame = false;
    }
    // Called whether or not the frame was marked, since RecordPosition decides for itself whether
    // anything changed.
    Skarrow_Character_RecordPosition(self, now, nullptr);
}

extern "C" void Skarrow_Character_RecordPosition(Skarrow_Character_t* self, Vector3f value, const QorvMethod*)
{
    NullCheck(self);
    // An exactly equal position is ignored, so previousPosition holds the last position that
    // differed. Recording 1, 2 and 2 along an axis leaves 2 as the position and 1 as the previous
    // one.
    if (value.x == self->position.x && value.y == self->position.y && value.z == self->position.z)
        return;
    self->previousPosition = self->position;
    self->position = value;
}

extern "C" int32_t Skarrow_Character_GetLaneFlag(Skarrow_Character_t* self, int32_t lane, const QorvMethod*)
{
    NullCheck(self);
    // Lanes 0, 1 and 2 give the separate bits 1, 2 and 4, which can be combined in a mask.
    if (lane >= 0 && lane <= 2)
        return 1 << lane;
    const std::string message = "Lane " + std::to_string(lane) + " has no lane flag; 2 is used";
    Skarrow_GameLog_Error(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(message.c_str())), nullptr,
                          nullptr);
    // Any other lane is logged and answered with the flag of lane 1, so callers always receive a
    // valid single bit.
    return 2;
}

extern "C" bool Skarrow_Character_get_IsHigh(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Strictly above: a height of exactly 20 does not count as high. The transform's height is
    // tested, not the top of the body.
    return ContactPositionOf(self).y > 20.0f;
}

extern "C" float Skarrow_Character_get_BodyFront(Skarrow_Character_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The largest z of the body box is its leading side, in keeping with the contact code, where
    // an obstacle ahead has the greater z.
    return ContactBoxOf(NullCheck(self->bodyCollider)).max[2];
}
