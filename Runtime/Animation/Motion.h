#pragma once
// Motion: the abstract base of what an animator plays (persistent id 207, after "m_Name" no
// stored fields). The defaults answer a motion without data: length 0, no speed, not looping.
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/NamedObject.h"

class Motion : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Motion, NamedObject)
public:
    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    virtual float GetLength() { return 0.0f; }
    virtual float GetAverageAngularSpeed() { return 0.0f; }
    virtual Vector3f GetAverageSpeed() { return Vector3f::zero; }
    // |average speed| x (1 + (average angular speed / 2)^2).
    virtual float GetApparentSpeed();
    virtual bool IsHumanMotion() { return false; }
    virtual bool IsLooping() { return false; }
    virtual bool IsLegacy() { return false; }

protected:
    ~Motion() override = default;
};

void RegisterClass_Motion();
