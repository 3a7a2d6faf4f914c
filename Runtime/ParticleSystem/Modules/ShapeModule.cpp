#include "Runtime/ParticleSystem/Modules/ShapeModule.h"

void ShapeModule::Reset()
{
    SetEnabled(true);
    type = 4;
    meshID = 0;
    meshRendererID = 0;
    skinnedMeshRendererID = 0;
    alignToDirection = false;
}

void ShapeModule::PrepareUpdate(const Matrix4x4f&) {}

void ShapeModule::ReleaseFrameData() {}

void ShapeModule::LeaveMeshNotifications() {}

void ShapeModule::OnMeshDeleted()
{
    meshID = 0;
}

void ShapeModule::OnMeshChanged() {}
