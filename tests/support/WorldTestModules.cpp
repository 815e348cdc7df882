/*
 * Engine modules for world tests: the 3D engine, camera, audio, input and network classes each
 * append a text line to g_moduleCalls and return RES_FAIL when the matching flag in g_testModules
 * asks. ChooseTestModule writes an entry straight into the data block's chosen-modules table,
 * pairing a create function with ReleaseTestModule, which logs the module's kind before deleting
 * it. Because the log and the flags are globals, they persist between tests until ResetTestModules
 * clears them. LoadMemoryRenderer installs the in-memory renderer instead and runs the base world
 * load.
 */
#include "tests/support/WorldTestModules.h"

#include <algorithm>
#include <new>

#include "world/ModuleRegistry.h"
#include "core/WorldData.h"
#include "tests/support/MemoryRenderer.h"
#include "world/World.h"

// Read at each call, so a flag changed mid-test takes effect at the next call.
CTestModuleConfig g_testModules;
// Every recorded call in arrival order; comparing two CallIndex results gives the order of two
// calls.
std::vector<std::string> g_moduleCalls;

namespace {

void Note(const std::string& call)
{
    g_moduleCalls.push_back(call);
}

// The call is logged even when it fails, so a test can see that a failing step was reached.
Result Record(const std::string& call, bool fail)
{
    Note(call);
    return fail ? RES_FAIL : RES_OK;
}

} // namespace

void ResetTestModules()
{
    // A fresh config also restores makeCamera to true.
    g_testModules = CTestModuleConfig();
    g_moduleCalls.clear();
}

bool WasCalled(const std::string& call)
{
    return CallIndex(call) >= 0;
}

int CallIndex(const std::string& call)
{
    // Only the first match counts, so a call logged twice reports its earliest position.
    auto it = std::find(g_moduleCalls.begin(), g_moduleCalls.end(), call);
    return it == g_moduleCalls.end() ? -1 : static_cast<int>(it - g_moduleCalls.begin());
}

Result CTestCamera::Update()
{
    return Record("camera Update", false);
}

Result CTestCamera::SetGamma()
{
    return Record("camera SetGamma", false);
}

Result CTestCamera::ResetView()
{
    return Record("camera ResetView", false);
}

float CTestCamera::SetScreenRotation(uint32_t orientation)
{
    // Only the orientation is logged; the result is 0.
    Note("camera SetScreenRotation " + std::to_string(orientation));
    return 0.0f;
}

Result CTestCamera::SetViewport(int32_t x, int32_t y, uint32_t width, uint32_t height)
{
    // The log line carries all four values, e.g. "camera SetViewport 0 0 1024 768".
    return Record("camera SetViewport " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                      " " + std::to_string(height),
                  false);
}

CTest3DEngine::~CTest3DEngine()
{
    // The engine owns its camera: Load makes it and the destructor deletes it.
    delete m_pCamera;
}

Result CTest3DEngine::Load(WindowHandle)
{
    // The camera is made once, on the first Load that finds makeCamera set, and it is made even
    // when this Load then reports failure.
    if (g_testModules.makeCamera && !m_pCamera)
        m_pCamera = new CTestCamera(m_pWorldData);
    return Record("3D Load", g_testModules.fail3DLoad);
}

Result CTest3DEngine::Unload()
{
    return Record("3D Unload", false);
}

Result CTest3DEngine::Init(WindowHandle, uint16_t width, uint16_t height, uint8_t fullscreen, uint8_t, uint8_t restore)
{
    // The colour-bits argument is left out of the log line, e.g. "3D Init 1024 768 0 1".
    return Record("3D Init " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(fullscreen) +
                      " " + std::to_string(restore),
                  false);
}

Result CTest3DEngine::Uninit(uint8_t release)
{
    return Record("3D Uninit " + std::to_string(release), false);
}

Result CTest3DEngine::LightInit(uint32_t index)
{
    return Record("3D LightInit " + std::to_string(index), false);
}

Result CTest3DEngine::LightingInit(uint32_t count)
{
    return Record("3D LightingInit " + std::to_string(count), g_testModules.failLighting);
}

Result CTest3DEngine::PointSpriteInit()
{
    return Record("3D PointSpriteInit", g_testModules.failPointSprite);
}

Result CTest3DEngine::FogingInit()
{
    return Record("3D FogingInit", g_testModules.failFoging);
}

Result CTest3DEngine::BeginFrame()
{
    return Record("3D BeginFrame", g_testModules.failBeginFrame);
}

Result CTest3DEngine::EndFrame()
{
    return Record("3D EndFrame", false);
}

Result CTestAudio::Load(void*)
{
    return Record("audio Load", g_testModules.failAudioLoad);
}

Result CTestAudio::Unload()
{
    Note("audio Unload");
    // Logs, then takes its result from the base engine's own Unload.
    return CAudioEngine::Unload();
}

Result CTestInput::Load(WindowHandle)
{
    return Record("input Load", g_testModules.failInputLoad);
}

Result CTestInput::Unload()
{
    return Record("input Unload", false);
}

Result CTestNetwork::Load(WindowHandle)
{
    return Record("network Load", g_testModules.failNetworkLoad);
}

Result CTestNetwork::Unload()
{
    Note("network Unload");
    return CNetworkEngine::Unload();
}

CBaseObject* CreateTest3D(CWorldData* data)
{
    // With nothrow new a failed allocation yields null, as CreateNothing does.
    return new (std::nothrow) CTest3DEngine(data);
}

CBaseObject* CreateTestAudio(CWorldData* data)
{
    return new (std::nothrow) CTestAudio(data);
}

// The input module is built without the data block.
CBaseObject* CreateTestInput(CWorldData*)
{
    return new (std::nothrow) CTestInput();
}

CBaseObject* CreateTestNetwork(CWorldData* data)
{
    return new (std::nothrow) CTestNetwork(data);
}

CBaseObject* CreateNothing(CWorldData*)
{
    return nullptr;
}

// Returns an input module whatever kind it is chosen for, so choosing it for another kind hands
// the world an object of a class other than that kind's.
CBaseObject* CreateWrongClass(CWorldData*)
{
    return new (std::nothrow) CTestInput();
}

void ReleaseTestModule(CBaseObject* module)
{
    // The casts are tried from 3D to input and the first class that matches names the log line;
    // any other object, null included, logs "release other".
    if (dynamic_cast<C3DEngine*>(module))
        g_moduleCalls.push_back("release 3D");
    else if (dynamic_cast<CAudioEngine*>(module))
        g_moduleCalls.push_back("release audio");
    else if (dynamic_cast<CNetworkEngine*>(module))
        g_moduleCalls.push_back("release network");
    else if (dynamic_cast<CInputEngine*>(module))
        g_moduleCalls.push_back("release input");
    else
        g_moduleCalls.push_back("release other");
    delete module;
}

void ChooseTestModule(CWorldData* data, uint32_t kind, ModuleCreate create)
{
    // Module ids indexed by kind, so kind must be below kModuleKindCount.
    static const uint32_t kIds[kModuleKindCount] = {kModuleId3DOpenGL, kModuleIdAudioDX81, 1, kModuleIdNetworkOS};
    // The descriptor comes from the registry lookup by kind and id; each entry made here releases
    // through ReleaseTestModule.
    data->chosenModules[kind] = CModuleEntry{FindModuleDescriptor(kind, kIds[kind]), create, ReleaseTestModule};
}

void ChooseAllTestModules(CWorldData* data)
{
    ChooseTestModule(data, kModule3D, CreateTest3D);
    ChooseTestModule(data, kModuleAudio, CreateTestAudio);
    ChooseTestModule(data, kModuleInput, CreateTestInput);
    ChooseTestModule(data, kModuleNetwork, CreateTestNetwork);
}

CMemoryEngine* LoadMemoryRenderer(CWorld& world, uint16_t module, ModuleCreate audio)
{
    CWorldData* data = world.GetData();
    // The memory engine goes in under the descriptor the given id looks up, with no release
    // function.
    data->chosenModules[kModule3D] =
        CModuleEntry{FindModuleDescriptor(kModule3D, module), CreateModuleOf<CMemoryEngine>, nullptr};
    // Without audio the audio slot keeps whatever the data block already held.
    if (audio)
        data->chosenModules[kModuleAudio] = CModuleEntry{FindModuleDescriptor(kModuleAudio, kModuleIdAudioDX81), audio, nullptr};
    // The qualified call selects CWorld::Load statically, so an override in the world's own class
    // does not run.
    if (Failed(world.CWorld::Load(MemoryRenderer::Window(), 1024, 768, 32, 0, 0, 0, 1, nullptr, 0, 0)))
        return nullptr;
    // The cast relies on the 3D engine made being the CMemoryEngine installed above.
    return static_cast<CMemoryEngine*>(world.Get3DEngine());
}
