#pragma once
// The character's events raised from inside its own steps without a public raise helper (bodies in
// CharacterEvents.cpp).
#include <cstdint>

struct Skarrow_Character_t;
struct Skarrow_GameSession_t;
struct QorvClass;
struct QorvMethod;

void SkarrowCharacterRaiseMotionStopped(Skarrow_Character_t* character);
void SkarrowCharacterRaiseHoverEnded(Skarrow_Character_t* character);
// Raises LaneHeld with the seconds the character kept its lane.
void SkarrowCharacterRaiseLaneHeld(Skarrow_Character_t* character, int32_t seconds);
// Joins (or leaves) a session's isRunning with the character's OnRunningChanged; a session that is
// gone is skipped (CharacterRouteObjects.cpp).
void SkarrowCharacterRunningHandler(Skarrow_Character_t* character, Skarrow_GameSession_t* session, bool join,
                                    QorvClass* actionClass, const QorvMethod* actionCtor,
                                    const QorvMethod* onRunningChanged);
// Leaves the route manager's object-added event (CharacterRouteObjects.cpp).
void SkarrowCharacterLeaveRouteManager(Skarrow_Character_t* character, QorvClass* handlerClass,
                                       const QorvMethod* onRouteObjectAdded);
