#include "Runtime/Audio/sound/SoundManager.h"

// No sound is loaded through the manager in this program (no clip class is registered): the step
// has nothing to do.
void SoundManager::Update() {}
