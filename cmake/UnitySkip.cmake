# Library source files that compile on their own in unity builds (see skarrow_unity in
# Skarrow.cmake): their file-local names (anonymous namespaces, static functions, local type
# aliases) clash with those of another file of the same target, or they must come first: the
# per-function cx16 instructions of AtomicTaggedCell.cpp, the GL prototype switch of
# ShaderCompileCheck.cpp. Paths are relative to the source root.
set(SKARROW_UNITY_SKIP
    Libraries/libqorv/vm/ClassFields.cpp
    Libraries/libqorv/vm/MetadataCache.cpp
    Libraries/libqorv/vm/Runtime.cpp
    Platform/Input/TouchTable.cpp
    Runtime/Archives/ArchiveStorageReader.cpp
    Runtime/Camera/ForwardLights.cpp
    Runtime/Camera/GrabPasses.cpp
    Runtime/Camera/Light.cpp
    Runtime/Cil/Bindings/AnimationBindings.cpp
    Runtime/Cil/Bindings/AsyncOperationBindings.cpp
    Runtime/Cil/Bindings/AudioBindings.cpp
    Runtime/Cil/Bindings/GameCenterBindings.cpp
    Runtime/Cil/Bindings/IMGUIScriptingClasses.cpp
    Runtime/Cil/ScriptingBindings.cpp
    Runtime/Cil/ScriptingClassLookup.cpp
    Runtime/Cil/ScriptingObjects.cpp
    Runtime/Geometry/TransformVertices.cpp
    Runtime/GfxDevice/GenericDynamicVBO.cpp
    Runtime/GfxDevice/GeometryJobs.cpp
    Runtime/GfxDevice/opengles/GfxDeviceGLESModule.cpp
    Runtime/GfxDevice/opengles/GraphicsCapsGLES.cpp
    Runtime/Graphics/Cubemap.cpp
    Runtime/Graphics/CubemapArray.cpp
    Runtime/Graphics/RectTransform.cpp
    Runtime/Graphics/TempBufferManager.cpp
    Runtime/Graphics/Texture2D.cpp
    Runtime/Image/ETCDecoder.cpp
    Runtime/Image/ImageEncoder.cpp
    Runtime/Jobs/JobSystem.cpp
    Runtime/Memory/SmallBlockHeap.cpp
    Runtime/Meshes/MeshStoredForm.cpp
    Runtime/ParticleSystem/PolynomialCurve.cpp
    Runtime/SceneLoading/RuntimeSceneManager.cpp
    Runtime/Serialize/JSONWrite.cpp
    Runtime/Shaders/ShaderTags.cpp
    Runtime/Threads/AtomicTaggedCell.cpp
    TestSupport/Bindings/FakeAudioScripting.cpp
    Tools/DataBuilder/PlayerDataBuilder.cpp
    Tools/DataBuilder/ShaderCompileCheck.cpp
)
