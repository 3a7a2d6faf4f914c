#pragma once
// The character model's joins that its own bodies share (CharacterModelRig.cpp).
struct Skarrow_CharacterModel_t;
struct QorvClass;
struct QorvMethod;

// Leaves the route manager the model joined, then with `join` joins the running one's ObjectAdded
// with a handler of that class over the model's method.
void SkarrowCharacterModelRouteManager(Skarrow_CharacterModel_t* model, bool join, QorvClass* handlerClass,
                                       const QorvMethod* onRouteObjectAdded);
