// Skarrow.FrameCapture (FrameCapture.decl).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Runtime/Math/Rectf.h"
#include "Skarrow/FrameCapture.h"
#include "VexelEngine/Camera.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/RenderTexture.h"
#include "VexelEngine/Texture2D.h"
#include "Skarrow/FrameCapture.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// TextureFormat.ARGB32.
constexpr int32_t kCapturePictureFormat = 5;

std::string CaptureUtf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

void CaptureError(const std::string& message)
{
    GAME_LOG_ERROR(qorv::codegen::NewString(("FrameCapture: " + message).c_str()), nullptr);
}

// A plain file name: not empty, without '/' or '\\', and not "." or "..".
bool IsPlainCaptureName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

// The bytes as the whole content of the file: written beside it under a temporary name and renamed
// over it, so that a failed write leaves the earlier file whole.
bool WriteCaptureFile(const std::filesystem::path& path, const uint8_t* bytes, size_t size)
{
    std::filesystem::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char*>(bytes), std::streamsize(size));
        out.close();
        if (!out)
        {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
} // namespace

extern "C" void Skarrow_FrameCapture_ctor(Skarrow_FrameCapture_t* self, QorvString* folder, int32_t width,
                                          int32_t height, VexelEngine_Camera_t* camera, int32_t antiAliasing,
                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameCapture_ctor);
    NullCheck(self);
    self->folder = folder;
    std::error_code error;
    const std::string path = CaptureUtf8(folder);
    std::filesystem::create_directories(path, error);
    if (error || !std::filesystem::is_directory(path, error))
        CaptureError("the folder " + path + " could not be made");
    self->width = width;
    self->height = height;
    self->camera = camera;
    auto* target = qorv::codegen::New<VexelEngine_RenderTexture_t>(QORV_CLASS("VexelEngine.RenderTexture"));
    VexelEngine_RenderTexture_ctor(target, width, height, 32, nullptr);
    VexelEngine_RenderTexture_set_antiAliasing_Wrapper(target, antiAliasing, nullptr);
    self->renderTarget = target;
    auto* picture = qorv::codegen::New<VexelEngine_Texture2D_t>(QORV_CLASS("VexelEngine.Texture2D"));
    VexelEngine_Texture2D_ctor_Int32_Int32_VexelEngine_TextureFormat_Boolean(
        picture, VexelEngine_RenderTexture_get_width(target, nullptr), VexelEngine_RenderTexture_get_height(target, nullptr),
        kCapturePictureFormat, false, nullptr);
    self->picture = picture;
}

extern "C" void Skarrow_FrameCapture_RenderToTexture(Skarrow_FrameCapture_t* self, const QorvMethod*)
{
    NullCheck(self);
    VexelEngine_Camera_t* camera = NullCheck(self->camera);
    VexelEngine_RenderTexture_t* target = self->renderTarget;
    VexelEngine_Camera_set_targetTexture_Wrapper(camera, target, nullptr);
    VexelEngine_Camera_Render_Wrapper(camera, nullptr);
    VexelEngine_Camera_set_targetTexture_Wrapper(camera, nullptr, nullptr);
    VexelEngine_RenderTexture_set_active_Wrapper(target, nullptr);
    const Rectf source(0.0f, 0.0f, float(VexelEngine_RenderTexture_get_width(target, nullptr)),
                       float(VexelEngine_RenderTexture_get_height(target, nullptr)));
    VexelEngine_Texture2D_ReadPixels(NullCheck(self->picture), source, 0, 0, nullptr);
    VexelEngine_Texture2D_Apply_Managed(self->picture, nullptr);
    VexelEngine_RenderTexture_set_active_Wrapper(nullptr, nullptr);
}

extern "C" bool Skarrow_FrameCapture_Capture(Skarrow_FrameCapture_t* self, QorvString* fileName, const QorvMethod*)
{
    NullCheck(self);
    const std::string name = CaptureUtf8(fileName);
    if (fileName == nullptr || !IsPlainCaptureName(name))
    {
        CaptureError("the file name \"" + name + "\" is refused: a capture's name is a plain file name");
        return false;
    }
    if (!SkarrowTools::Alive(self->renderTarget))
    {
        CaptureError("a capture after Release is refused");
        return false;
    }
    Skarrow_FrameCapture_RenderToTexture(self, nullptr);
    QorvArray* bytes = VexelEngine_Texture2D_EncodeToPNG_Wrapper(self->picture, nullptr);
    if (bytes == nullptr)
    {
        CaptureError("the picture could not be encoded");
        return false;
    }
    const std::filesystem::path path = std::filesystem::path(CaptureUtf8(self->folder)) / (name + ".png");
    if (!WriteCaptureFile(path, &qorv::codegen::ArrayElement<uint8_t>(bytes, 0),
                          size_t(qorv::codegen::ArrayLength(bytes))))
    {
        CaptureError("the file " + path.string() + " could not be written");
        return false;
    }
    return true;
}

extern "C" void Skarrow_FrameCapture_Release(Skarrow_FrameCapture_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (SkarrowTools::Alive(self->renderTarget))
        VexelEngine_Object_Destroy_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(self->renderTarget),
                                                      nullptr);
}

extern "C" QorvString* Skarrow_FrameCapture_get_Folder(Skarrow_FrameCapture_t* self, const QorvMethod*)
{
    return NullCheck(self)->folder;
}

extern "C" VexelEngine_Texture2D_t* Skarrow_FrameCapture_get_Picture(Skarrow_FrameCapture_t* self, const QorvMethod*)
{
    return NullCheck(self)->picture;
}
