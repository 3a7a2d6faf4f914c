#pragma once
// Game managers: the singleton objects that hold the project's settings and services. Each has a
// fixed slot in the manager table (ManagerContext.h).
//   GameManager        (persistent id 9, abstract)  the base; adds no fields
//   GlobalGameManager  (persistent id 6, abstract)  project-wide, read from "globalgamemanagers"
//   LevelGameManager   (persistent id 3, abstract)  belongs to the loaded scene
// A manager being destroyed clears every table entry that points to it.
#include "Runtime/Objects/Object.h"

class GameManager : public Object
{
    SK_DECLARE_OBJECT_CLASS(GameManager, Object)
public:
    GameManager(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}

    void CleanupBeforeDestroy() override;

    virtual bool IsGameManagerFlag() const { return true; }
    // The two network managers return their connection state to its defaults.
    virtual void ResetNetworkState() {}
    // Called once per frame, while the world plays, on the two network managers.
    virtual void NetworkUpdate() {}

protected:
    ~GameManager() override = default;
};

class GlobalGameManager : public GameManager
{
    SK_DECLARE_OBJECT_CLASS(GlobalGameManager, GameManager)
public:
    GlobalGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}

    // The class name of the manager's type, such as "TimeManager".
    const char* GetName() const override;

protected:
    ~GlobalGameManager() override = default;
};

class LevelGameManager : public GameManager
{
    SK_DECLARE_OBJECT_CLASS(LevelGameManager, GameManager)
public:
    LevelGameManager(MemLabelId label, ObjectCreationMode mode) : GameManager(label, mode) {}

protected:
    ~LevelGameManager() override = default;
};
