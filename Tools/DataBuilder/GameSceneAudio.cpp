// The game scene's audio manager (AddGameSceneAudio, DataBuilderObjects.h): the root "GameAudio"
// with its music source (the placeholder "Music", looping, not playing on awake) and the game's
// GameAudioManager, whose loop A is the placeholder engine hum and whose jingles are the coin tone
// (1 to 4) and the crash burst (5); the root "Sounds" with the game's SoundPlayer and the player's
// CharacterSounds over the same clips. The clips are those of "sharedassets0.assets".
#include <cstring>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"
#include "Tools/DataBuilder/PlaceholderSounds.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

using namespace DataBuilderObjects;

namespace
{
// Finds a clip by exact, case-sensitive name. Null entries are skipped, and when two clips share a
// name the earlier one in the list wins. No match gives null, which callers pass on instead of
// treating it as a failure here.
AudioClip* SceneAudioClip(const std::vector<AudioClip*>& clips, const char* name)
{
    for (AudioClip* clip : clips)
        if (clip != nullptr && std::strcmp(clip->GetName(), name) == 0)
            return clip;
    return nullptr;
}

// Lets a clip lookup be nested directly in a field assignment: a null native object stays null,
// and no managed wrapper is requested for it.
QorvObject* SceneAudioManaged(Object* object)
{
    return object != nullptr ? Scripting::GetOrCreateManagedObject(object) : nullptr;
}
} // namespace

// Returns true both when the audio manager was built and when there is nothing to build it from;
// false means a step failed. Objects entered before a failure stay in the map, and the path ids
// they used stay spent.
bool DataBuilderObjects::AddGameSceneAudio(const std::vector<AudioClip*>& clips, FileObjects& objects,
                                           int64_t& pathID)
{
    if (clips.empty() || GetCilManagerPtr() == nullptr)
        return true;
    QorvClass* klass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "GameAudioManager");
    // Looked up before the first object is made, so a script assembly without this class leaves
    // the map and pathID untouched.
    if (klass == nullptr)
        return true;
    GameObject* host = AddGameObject(kGameSceneAudio, nullptr, Vector3f(0, 0, 0), objects, pathID);
    if (host == nullptr)
        return false;
    auto* music = static_cast<AudioSource*>(AddComponentByName(*host, "AudioSource"));
    if (music == nullptr)
    {
        Fail("the game scene's audio manager cannot have its music source");
        return false;
    }
    // The source takes its path id only once it exists, so a failed component leaves no null entry
    // in the map.
    objects[pathID++] = music;
    AudioClip* musicClip = SceneAudioClip(clips, "Music");
    music->SetAudioClip(musicClip);
    music->SetLoop(true);
    music->SetPlayOnAwake(false);
    CilScript* script = AddResolvedGameScript(klass, objects, pathID++);
    // The script asset takes one path id and the component the next; when the script is null, the
    // second id is not used.
    QorvObject* manager =
        script != nullptr ? AddUnwokenScriptComponent(*host, *script, objects, pathID++) : nullptr;
    if (manager == nullptr)
    {
        Fail("the game scene cannot hold a GameAudioManager");
        return false;
    }
    // One managed clip is fetched once and shared by the four coin jingles.
    QorvObject* coin = SceneAudioManaged(SceneAudioClip(clips, "Coin"));
    // The && chain stops at the first field that cannot be set, and the jingle loop below then
    // sets nothing more.
    bool ok = SetObjectField(manager, "musicSource", SceneAudioManaged(music)) &&
              SetObjectField(manager, "loopAClip", SceneAudioManaged(SceneAudioClip(clips, "EngineLoop"))) &&
              SetObjectField(manager, "jingle5Clip", SceneAudioManaged(SceneAudioClip(clips, "Crash")));
    for (const char* jingle : {"jingle1Clip", "jingle2Clip", "jingle3Clip", "jingle4Clip"})
        ok = ok && SetObjectField(manager, jingle, coin);
    return ok;
}

namespace
{
// A sound definition of the clip at full volume and pitch; null (logged) when it cannot be made.
QorvObject* SceneSound(QorvClass* definitionClass, AudioClip* clip)
{
    QorvObject* definition = Construct(definitionClass);
    // Only the clip is written; every other field keeps what Construct gave it. The definition
    // takes no path id and is reachable just through the field or array that holds it.
    if (definition == nullptr || !SetObjectField(definition, "clip", SceneAudioManaged(clip)))
    {
        Fail("the game scene cannot make a sound definition");
        return nullptr;
    }
    return definition;
}

// Makes a separate definition for each element, all over the same clip: a count of 3 fills indices
// 0, 1 and 2 with three objects. One failed definition abandons the whole array and returns null.
QorvObject* SceneSoundArray(QorvClass* definitionClass, AudioClip* clip, int32_t count)
{
    QorvArray* array = qorv::codegen::NewArray(definitionClass, count);
    for (int32_t i = 0; i < count; ++i)
    {
        QorvObject* sound = SceneSound(definitionClass, clip);
        if (sound == nullptr)
            return nullptr;
        qorv::codegen::ArrayElement<QorvObject*>(array, i) = sound;
    }
    return reinterpret_cast<QorvObject*>(array);
}

// Advances the caller's pathID by two on success: starting at 40, the script is 40, the component
// 41, and the next free id is 42.
QorvObject* SceneUnwokenScript(GameObject& host, QorvClass* klass, FileObjects& objects, int64_t& pathID)
{
    CilScript* script = AddResolvedGameScript(klass, objects, pathID++);
    return script != nullptr ? AddUnwokenScriptComponent(host, *script, objects, pathID++) : nullptr;
}
} // namespace

// Splits the sounds over two objects: the SoundPlayer on a new root, the CharacterSounds on the
// player passed in. As above, true also covers having nothing to build.
bool DataBuilderObjects::AddGameSceneCharacterSounds(GameObject& player, const std::vector<AudioClip*>& clips,
                                                     FileObjects& objects, int64_t& pathID)
{
    if (clips.empty() || GetCilManagerPtr() == nullptr)
        return true;
    QorvClass* playerClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "SoundPlayer");
    QorvClass* soundsClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "CharacterSounds");
    QorvClass* definitionClass =
        Scripting::FindClassOptional(kLevel0ScriptAssembly, kLevel0ScriptNamespace, "SoundDefinition");
    // All three classes are needed together, so the check comes before anything is added and a
    // partial set adds nothing.
    if (playerClass == nullptr || soundsClass == nullptr || definitionClass == nullptr)
        return true;
    GameObject* host = AddGameObject(kGameSceneSounds, nullptr, Vector3f(0, 0, 0), objects, pathID);
    // The || keeps the null host from being dereferenced, and both failures share one message.
    if (host == nullptr || SceneUnwokenScript(*host, playerClass, objects, pathID) == nullptr)
    {
        Fail("the game scene cannot hold a SoundPlayer");
        return false;
    }
    QorvObject* sounds = SceneUnwokenScript(player, soundsClass, objects, pathID);
    if (sounds == nullptr)
    {
        Fail("the game scene's player cannot hold CharacterSounds");
        return false;
    }
    AudioClip* coin = SceneAudioClip(clips, "Coin");
    AudioClip* crash = SceneAudioClip(clips, "Crash");
    bool ok = true;
    // Unlike the jingles, which share a clip directly, each field here gets a definition of its
    // own around the coin clip. Once one assignment fails, no further definitions are constructed.
    for (const char* field : {"plainSound", "boardPowerSound", "boardSound", "boardSoundAlt", "keyedSound0",
                              "keyedSound1", "keyedSound2", "rideStartSound", "rideEndSound", "plainSoundAlt",
                              "boardPowerSoundAlt"})
        ok = ok && SetObjectField(sounds, field, SceneSound(definitionClass, coin));
    // The stumble sources 0 to 2 and the booster counts 1 to 3.
    return ok && SetObjectField(sounds, "zeroBasedSounds", SceneSoundArray(definitionClass, crash, 3)) &&
           SetObjectField(sounds, "oneBasedSounds", SceneSoundArray(definitionClass, coin, 3));
}
