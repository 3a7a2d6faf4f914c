/*
 * Ties a component to at most one player record at a time: starting a graph replaces the record,
 * and stopping gives it up. The record pointer is the only state here, and null means no record is
 * held. The director frees a released record later, so the pointer is dropped right after the
 * release.
 */
#include "Runtime/Director/DirectorPlayer.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Serialize/Serialize.h"

template <class TransferFunction> void DirectorPlayer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(DirectorPlayer)

void DirectorPlayer::CleanupBeforeDestroy()
{
    if (m_Record != nullptr)
    {
        // Releasing only queues the removal, which would leave the lists naming this component
        // after it is gone, so the record is unregistered first.
        if (DirectorManager* manager = GetDirectorManager())
            manager->Unregister(m_Record);
        Director::ReleaseRecord(m_Record);
        m_Record = nullptr;
    }
    Super::CleanupBeforeDestroy();
}

void DirectorPlayer::GetPhaseCallbacks(dynamic_array<DirectorPhaseCallback>& callbacks)
{
    callbacks.push_back(DirectorPhaseCallback{&Director::ProcessFrameBatch, 2});
}

void DirectorPlayer::SetTime(double time)
{
    if (m_Record == nullptr)
        return;
    m_Record->frame.time = time;
    // The fraction is cut off: at a tick rate of 1000, a time of 1.2345 gives 1234 ticks.
    m_Record->frame.ticks = uint64_t(double(m_Record->frame.tickRate) * time);
}

double DirectorPlayer::GetTime()
{
    return m_Record != nullptr ? m_Record->frame.time : 0.0;
}

void DirectorPlayer::Play(const PlayableHandle& handle, QorvObject* playerScriptData)
{
    Stop();
    m_Record = Director::NewRecord();
    m_Record->timeUpdateMode = GetTimeUpdateMode();
    // Comes before activation, since a registered record no longer takes a phase index.
    ApplyUpdatePhase();
    Playable* node = handle.m_Handle != nullptr ? handle.m_Handle->playable : nullptr;
    Director::BindPlayable(m_Record, node, this, -1, playerScriptData);
    Director::Activate(m_Record);
}

void DirectorPlayer::Stop()
{
    if (m_Record == nullptr)
        return;
    Director::ReleaseRecord(m_Record);
    m_Record = nullptr;
}

void DirectorPlayer::ApplyUpdatePhase()
{
    if (m_Record != nullptr && m_Record->registered == 0 && m_Record->phaseIndex != 2)
        m_Record->phaseIndex = 2;
}

void RegisterClass_DirectorPlayer()
{
    RegisterAbstractObjectClass<DirectorPlayer>(ClassID::DirectorPlayer);
}
