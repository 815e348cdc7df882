#include "tests/support/MemoryRenderer.h"

#include <gtest/gtest.h>

#include <new>

#include "engine3d/SystemMemoryStorage.h"
#include "tests/support/MemoryShaderShadow.h"
#include "tests/support/WorldDataDefaults.h"

CMemoryEngine::CMemoryEngine(CWorldData* data) : C3DEngine(data) {}

CMemoryEngine::~CMemoryEngine()
{
    // Unload deletes the camera and nulls the pointer, so this deletes only a camera left behind
    // by a Load with no Unload.
    delete m_pCamera;
}

// The cast relies on Load storing a CMemoryCamera in m_pCamera.
CMemoryCamera* CMemoryEngine::Camera() const { return static_cast<CMemoryCamera*>(m_pCamera); }

Result CMemoryEngine::Load(WindowHandle window)
{
    if (!window) {
        m_pWorldData->lastError = RES_NO_WINDOW;
        return RES_NO_WINDOW;
    }
    // The window check comes before the failure plan, so a null window gives RES_NO_WINDOW even
    // when Load is marked to fail.
    if (m_failures.ShouldFail(MemoryOp::Load)) {
        m_pWorldData->lastError = RES_NO_DEVICE;
        return RES_NO_DEVICE;
    }
    // A repeated Load replaces the camera made by the earlier one.
    delete m_pCamera;
    m_pCamera = new (std::nothrow) CMemoryCamera(m_pWorldData);
    if (!m_pCamera) {
        m_pWorldData->lastError = RES_OUT_OF_MEMORY;
        return RES_OUT_OF_MEMORY;
    }
    // A failed camera Init returns RES_FAIL without setting the last error, and the base Load is
    // never called.
    if (Failed(m_pCamera->Init()))
        return RES_FAIL;
    return C3DEngine::Load(window);
}

Result CMemoryEngine::Unload()
{
    Result released = RES_OK;
    if (m_pCamera) {
        released = m_pCamera->Release();
        delete m_pCamera;
        m_pCamera = nullptr;
    }
    const Result unloaded = C3DEngine::Unload();
    // The base unload always runs, but a failed camera Release takes precedence over its result.
    return Failed(released) ? released : unloaded;
}

Result CMemoryEngine::Init(WindowHandle window, uint16_t width, uint16_t height, uint8_t fullscreen,
                           uint8_t colorBits, uint8_t restore)
{
    if (!window) {
        m_pWorldData->lastError = RES_NO_WINDOW;
        return RES_NO_WINDOW;
    }
    return C3DEngine::Init(window, width, height, fullscreen, colorBits, restore);
}

Result CMemoryEngine::LightInit(uint32_t index)
{
    m_lightInits.push_back(index);
    return RES_OK;
}

Result CMemoryEngine::PointSpriteInit()
{
    ++m_pointSpriteInits;
    return RES_OK;
}

Result CMemoryEngine::FogingInit()
{
    ++m_fogInits;
    return RES_OK;
}

Result CMemoryEngine::BeginFrame()
{
    if (m_failures.ShouldFail(MemoryOp::BeginFrame))
        return RES_FAIL;
    ++m_frames;
    Clear();
    // Every frame counts one clear and starts with no culling and no texture bound in either
    // stage.
    m_device = MemoryDeviceState{};
    return RES_OK;
}

Result CMemoryEngine::EndFrame()
{
    if (m_failures.ShouldFail(MemoryOp::EndFrame))
        return RES_FAIL;
    ++m_presents;
    return RES_OK;
}

void CMemoryEngine::Clear() { ++m_clears; }

C3DObject* CMemoryEngine::CreateObject(uint32_t flagsA, uint32_t flagsB)
{
    // An unknown vertex layout is refused before the failure plan is consulted, and it reports
    // RES_UNKNOWN_KIND rather than the injected RES_OUT_OF_MEMORY.
    if (!VertexLayoutForFlags(flagsA)) {
        m_pWorldData->lastError = RES_UNKNOWN_KIND;
        return nullptr;
    }
    if (m_failures.ShouldFail(MemoryOp::CreateObject)) {
        m_pWorldData->lastError = RES_OUT_OF_MEMORY;
        return nullptr;
    }
    return AdoptObject(new (std::nothrow) CMemoryObject(m_pWorldData, this), flagsA, flagsB);
}

C3DObjectIndex* CMemoryEngine::CreateIndexBuffer(uint32_t, uint32_t kind)
{
    // Only the 16-bit and 32-bit index kinds are made, and the count is ignored.
    if ((kind != kIndexKind16 && kind != kIndexKind32) || m_failures.ShouldFail(MemoryOp::CreateIndexBuffer))
        return nullptr;
    return AdoptIndexBuffer(new (std::nothrow) CMemoryIndexBuffer(m_pWorldData, this, kind));
}

C3DTexture* CMemoryEngine::CreateTexture(uint32_t flags, uint32_t parameter)
{
    if (m_failures.ShouldFail(MemoryOp::CreateTexture))
        return nullptr;
    return AdoptTexture(new (std::nothrow) CMemoryTexture(m_pWorldData, this, flags, parameter));
}

std::vector<std::pair<std::u16string, std::vector<uint8_t>>> CMemoryEngine::TextureContents() const
{
    std::vector<std::pair<std::u16string, std::vector<uint8_t>>> contents;
    for (CLinkedList::Node* node = m_plistTextures.Head(); node; node = node->next) {
        const auto* texture = ListObject<CMemoryTexture>(node->value);
        // A texture without a name is listed under an empty name.
        contents.emplace_back(texture->GetName() ? texture->GetName() : u"", texture->Pixels());
    }
    return contents;
}

C3DShader* CMemoryEngine::CreateShader(uint32_t flags, uint32_t)
{
    if (m_failures.ShouldFail(MemoryOp::CreateShader))
        return nullptr;
    return AdoptShader(new (std::nothrow) CMemoryShader(m_pWorldData), flags);
}

C3DStencilShadow* CMemoryEngine::CreateStencilShadow(uint32_t casterCount, uint32_t colour)
{
    if (m_failures.ShouldFail(MemoryOp::CreateStencilShadow))
        return nullptr;
    return AdoptStencilShadow(new (std::nothrow) CMemoryStencilShadow(m_pWorldData), casterCount, colour);
}

bool CMemoryEngine::IsStencilShadowSupported() { return m_stencilSupported; }

std::vector<MemoryDraw> CMemoryEngine::DrawsOf(const C3DObject* object) const
{
    std::vector<MemoryDraw> draws;
    // Filtering keeps log order, so the object's draws come out oldest first.
    for (const MemoryDraw& draw : m_draws) {
        if (draw.object == object)
            draws.push_back(draw);
    }
    return draws;
}

MemoryRenderer::MemoryRenderer() : m_data(std::make_unique<CWorldData>())
{
    CWorldData* d = m_data.get();
    SetDefaultWorld(d, &m_math, 1024, 768);
    m_engine = std::make_unique<CMemoryEngine>(d);
    // These are EXPECT rather than ASSERT checks, so a failed load or init marks the test failed
    // while the constructor still completes.
    EXPECT_EQ(m_engine->Load(Window()), RES_OK);
    EXPECT_EQ(m_engine->Init(Window(), d->configuredWidth, d->configuredHeight, 0, d->colorDepth, 0), RES_OK);
}

MemoryRenderer::~MemoryRenderer()
{
    Unload();
}

uint32_t MemoryRenderer::Unload()
{
    // The flag makes an explicit Unload and the destructor's call unload only once; the leak bits
    // are read on every call.
    if (!m_unloaded) {
        EXPECT_EQ(m_engine->Unload(), RES_OK);
        m_unloaded = true;
    }
    return m_engine->LeakedLists();
}

WindowHandle MemoryRenderer::Window()
{
    // The address of a function-local static, which is non-null and the same on every call.
    static int standIn;
    return &standIn;
}
