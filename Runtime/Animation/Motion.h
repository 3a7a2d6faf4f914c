#pragma once
// Motion: the abstract base of what an animator plays (persistent id 207, after "m_Name" no
// stored fields). The defaults answer a motion without data: length 0, no speed, not looping.
// Its dependents (the motion links of the controllers that use it) hear "OnDidModifyMotion" and
// "OnDidDeleteMotion"; the links go when the motion is deleted.
#include "Runtime/Animation/DependentList.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/NamedObject.h"

struct MessageIdentifier;

class Motion : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(Motion, NamedObject)
public:
    Motion(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode), m_Dependents(this) {}

    // Clears the dependents before the motion goes.
    void CleanupBeforeDestroy() override;
    void NotifyDependents(const MessageIdentifier& message) { m_Dependents.Notify(message); }
    // Links the other list (a controller's motion links) with the motion's dependents.
    virtual void LinkDependent(DependentList& other) { m_Dependents.Link(other); }
    const DependentList& GetDependents() const { return m_Dependents; }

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

private:
    DependentList m_Dependents;
};

void RegisterClass_Motion();
