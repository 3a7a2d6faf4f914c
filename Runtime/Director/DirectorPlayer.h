#pragma once
// DirectorPlayer: the component that plays a playable graph (class "DirectorPlayer", persistent id
// 320, abstract; stored form exactly Behaviour's). Binding a graph gives it a player record that
// the director advances and evaluates (DirectorManager.h). The Animator derives from it and
// overrides the hooks below.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Cil/Bindings/PlayableHandle.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Objects/Behaviour.h"

class DirectorPlayer : public Behaviour
{
    SK_DECLARE_OBJECT_CLASS(DirectorPlayer, Behaviour)
public:
    DirectorPlayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    // Unregisters every record bound to this player at once, then releases its own.
    void CleanupBeforeDestroy() override;

    // --- Operations players add ----------------------------------------------------------------
    // Appends {ProcessFrame walk, 2}.
    virtual void GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks);
    virtual void OnGraphTopologyChanged(const FrameData& frame, Playable* root, int32_t port) {}
    virtual void OnDirectorHook(int32_t) {}
    virtual int32_t GetTimeUpdateMode() { return 1; }
    // Time = value, ticks = truncation of (tick rate x value); nothing without a record.
    virtual void SetTime(double time);
    // 0.0 without a record.
    virtual double GetTime();
    // Stops, makes a record, binds the handle's node at port -1 and activates it.
    virtual void Play(const PlayableHandle& handle, QorvObject* playerScriptData);
    // Releases the record.
    virtual void Stop();
    // A record that is not registered gets phase index 2.
    virtual void ApplyUpdatePhase();

    DirectorPlayerRecord* GetRecord() const { return m_Record; }

protected:
    ~DirectorPlayer() override = default;
    DirectorPlayerRecord* m_Record = nullptr;
};

void RegisterClass_DirectorPlayer();
