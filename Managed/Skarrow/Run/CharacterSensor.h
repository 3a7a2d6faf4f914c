#pragma once
// The character's subscription of its contact handlers to its body sensor's entered and exited
// events (bodies in CharacterContacts.cpp).
struct QorvClass;
struct QorvMethod;
struct Skarrow_Character_t;

// Subscribes (or unsubscribes) OnBodyContactEnter and OnBodyContactExit on the character's
// bodySensor; nothing without a live sensor. The caller names System.Action<VexelEngine.Collider>,
// its constructor and the two handlers.
void SkarrowCharacterSensor(Skarrow_Character_t* character, bool subscribe, QorvClass* actionClass,
                            const QorvMethod* actionCtor, const QorvMethod* onEnter, const QorvMethod* onExit);

