#pragma once
// The character's events raised from inside its own steps without a public raise helper (bodies in
// CharacterEvents.cpp).
struct Skarrow_Character_t;

void SkarrowCharacterRaiseMotionStopped(Skarrow_Character_t* character);
void SkarrowCharacterRaiseHoverEnded(Skarrow_Character_t* character);
