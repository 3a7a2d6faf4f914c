// What the capture runs share (AnimationCapture.cpp, GameplayCapture.cpp): the hidden runner
// object with its coroutine behaviour, the removal of a run's earlier frames, and the engine's
// capture frame rate.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "mscorlib/Type.h"

namespace SkarrowCaptureRuns
{
// Hidden in the hierarchy and the inspector, never saved, not editable.
constexpr int32_t kRunnerHideFlags = 61;

inline std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

inline void SetCaptureFrameRate(int32_t frameRate)
{
    VexelEngine_Time_set_captureFramerate_Wrapper(frameRate, nullptr);
}

// A new hidden game object of the name with a behaviour of the host class (a coroutine runner)
// that runs the routine.
inline VexelEngine_GameObject_t* StartRunner(QorvClass* gameObjectClass, QorvClass* hostClass, const char* name,
                                             QorvObject* routine)
{
    auto* made = qorv::codegen::New<VexelEngine_GameObject_t>(gameObjectClass);
    VexelEngine_GameObject_ctor_String(made, qorv::codegen::NewString(name), nullptr);
    VexelEngine_Object_set_hideFlags_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(made), kRunnerHideFlags, nullptr);
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(hostClass)));
    VexelEngine_Component_t* host = VexelEngine_GameObject_AddComponent_System_Type(made, type, nullptr);
    if (SkarrowTools::Alive(host))
        VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
            reinterpret_cast<VexelEngine_CilBehaviour_t*>(host), routine, nullptr);
    return made;
}

// Stops the coroutines of the runner's host behaviour and destroys the runner.
inline void EndRunner(VexelEngine_GameObject_t* runner, QorvClass* hostClass, bool stopCoroutines)
{
    if (!SkarrowTools::Alive(runner))
        return;
    if (stopCoroutines)
    {
        auto* type = reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(hostClass)));
        VexelEngine_Component_t* host = VexelEngine_GameObject_GetComponent_System_Type_Wrapper(runner, type, nullptr);
        if (SkarrowTools::Alive(host))
            VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(host),
                                                               nullptr);
    }
    VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(runner), nullptr);
}

// Deletes the regular files of the folder whose names the predicate accepts; other files and
// every sub-folder stay. A file that cannot be deleted is logged.
template <class IsFrame> void DeleteFrames(const std::string& folder, IsFrame isFrame)
{
    std::error_code error;
    std::vector<std::filesystem::path> doomed;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    {
        std::error_code kind;
        if (it->is_regular_file(kind) && isFrame(it->path().filename().string()))
            doomed.push_back(it->path());
    }
    for (const std::filesystem::path& path : doomed)
    {
        std::error_code removed;
        if (!std::filesystem::remove(path, removed) || removed)
            GAME_LOG_ERROR(qorv::codegen::NewString(
                               ("FrameCapture: the old frame " + path.string() + " could not be deleted").c_str()),
                           nullptr);
    }
}

// Whether the name is the prefix, then one or more decimal digits, then ".png".
inline bool IsNumberedFrame(const std::string& name, const std::string& prefix)
{
    static const std::string suffix = ".png";
    if (name.size() <= prefix.size() + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (size_t i = prefix.size(); i < name.size() - suffix.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}
} // namespace SkarrowCaptureRuns
