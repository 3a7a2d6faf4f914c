#pragma once
// The audio listener (persistent type id 81, class "AudioListener"): the ears of the scene. It
// feeds the kit's 3D listener with its transform's position, velocity and orientation, keeps the
// listener matrix and velocity that sources read, and puts the filters of its game object (built-in
// filters and script filters) at the head of the audio manager's "FX_IgnoreVol" group. The audio
// manager lists every enabled listener; the first of the list is the one sources hear from.
//
// Serialized: Behaviour's fields only. Message handler: "OnDidAddComponent" runs ApplyFilters.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"

struct MessageData;

class AudioListener : public AudioBehaviour
{
    SK_DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::AudioListener;

    AudioListener(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode) {}

    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;
    void CleanupBeforeDestroy() override;

    // Moves the game object's filter DSPs to the head of "FX_IgnoreVol" (the last component ends up
    // first); a script filter a source already plays stays with it, and the listener warns.
    void ApplyFilters();
    // Position, velocity and orientation to the kit (as listener 0 when first in the manager's
    // list), and the cutoff of a low-pass filter on the game object from its curve's first key.
    void DoUpdate();
    // Releases the DSPs of the game object's filters (before the kit stops).
    void ReleaseKitObjects();

    const Vector3f& GetPosition() const { return m_LastPosition; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const Matrix4x4f& GetListenerMatrix() const { return m_ListenerMatrix; }
    // 0 not yet known, 1 fixed step (a rigidbody on the object or an ancestor), 2 per frame.
    int32_t GetUpdateMode();

    static void InitializeClass();

protected:
    ~AudioListener() override = default;

private:
    void OnDidAddComponent(MessageData& data);

    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    Matrix4x4f m_ListenerMatrix;
    int32_t m_UpdateMode = 0;
};

// The warning a listener logs for a script filter a source already plays (with the listener's id).
constexpr const char* kListenerFilterHeldBySourceMessage =
    "The script filter of this game object is played by its AudioSource; the AudioListener leaves it there.";

void RegisterClass_AudioListener();
