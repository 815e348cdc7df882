/*
 * Drives CSceneCamera through a hand-built CCameraView and a CGameData, with no window or
 * renderer. CCameraWorld supplies a test-owned CWorldData, one CCameraLevel and a toolbar size.
 * CCameraLevel lets each case set the camera mode, zoom ratio, scene option and picture size. A
 * requested zoom only takes effect when Step runs, so Clamp pairs each request with a Step that
 * does not move.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/input/SceneCamera.h"
#include "tests/support/LevelTestKit.h"

namespace {

// A level whose camera queries and picture size the test sets.
struct CCameraLevel : CTestLevel {
    explicit CCameraLevel(CWorldData* data) : CTestLevel(data, nullptr, 0, kLevelTypeHiddenObject) {}
    uint32_t GetCameraMode() override { return mode; }
    bool IsSceneOptionSet() override { return sceneOption; }
    float GetZoomRatio() override { return zoomRatio; }
    bool IsToolbarHeightIgnored() override { return heightIgnored; }
    void SetPicture(float w, float h) { m_fRefWidth = w, m_fRefHeight = h; }
    uint32_t mode = 0;
    bool sceneOption = false, heightIgnored = false;
    float zoomRatio = 0.0f;
};

// The world as the camera sees it: a toolbar of the test's size, one level (none once current is
// cleared) and the state.
struct CCameraWorld : CCameraView {
    CGameLevel* GetCurrentLevel() const override { return current ? level.get() : nullptr; }
    Vector2 GetToolbarSize() const override { return toolbar; }
    CWorldData* GetData() const override { return &data; }
    uint32_t GetState() const override { return state; }
    // Mutable because GetData is const yet hands out a writable pointer.
    mutable CWorldData data{};
    std::unique_ptr<CGameLevel> level;
    bool current = true;
    Vector2 toolbar = {};
    uint32_t state = 0;
};

// 1024 x 768, maximum zoom 1.3, a current level of a 2048 x 1536 picture.
class WorldCameraTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Screen(1024, 768);
        w.data.frameFactor = 1.0;
        g.m_fMaxZoomRefRatio = 1.3f;
        // With a frame factor of 1, this speed makes an eased move last about 1 / 0.005 = 200
        // steps, which the move test expects.
        c.SetAutoCenterSpeed(0.005f);
        w.level = std::make_unique<CCameraLevel>(&w.data);
        Level().SetPicture(2048, 1536);
    }
    void Screen(uint16_t width, uint16_t height) { w.data.workingWidth = width, w.data.workingHeight = height; }
    CCameraLevel& Level() { return static_cast<CCameraLevel&>(*w.level); }
    // A wheel step or the toggle, applied by a step that does not move.
    void Clamp(float step, uint8_t toggle)
    {
        if (toggle)
            c.RequestZoomToggle();
        else
            c.RequestWheelStep(step);
        c.Step(false, false);
    }
    void Expect(float x, float y, float zoom)
    {
        EXPECT_NEAR(c.GetPosition().x, x, 1e-3f);
        EXPECT_NEAR(c.GetPosition().y, y, 1e-3f);
        EXPECT_FLOAT_EQ(c.GetZoom(), zoom);
    }
    static void ExpectScaledMoved(const Matrix4& m, float s, float x, float y)
    {
        const float want[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, x, y, 0, 1};
        for (int i = 0; i < 16; ++i)
            EXPECT_FLOAT_EQ(m.m[i], want[i]) << "element " << i;
    }

    CCameraWorld w;
    CGameData g;
    CSceneCamera c{w, g};
};

} // namespace

TEST_F(WorldCameraTest, ASnapGoesToTheClampedCornerAndTheLevelModesLockTheZoom)
{
    EXPECT_FALSE(c.IsZoomLocked());
    c.Snap();
    // With no toolbar the 2048 x 1536 picture fits 1024 x 768 at zoom 1024 / 2048 = 0.5, clamped
    // to the corner 0, 0.
    Expect(0, 0, 0.5f);
    w.toolbar = {0, 100};
    c.Snap();
    Expect(0, -100, 0.5f);
    w.toolbar = {100, 68};  // the free area's picture, and one of no size, stay at the toolbar's edge
    for (float side : {1.0f, 0.0f}) {
        Level().SetPicture(924 * side, 700 * side);
        c.Snap();
        // A picture of exactly the free area fits at zoom 1: the free area is 1024 - 100 = 924 by
        // 768 - 68 = 700. A picture of no size falls back to zoom 1 as well.
        Expect(100, 0, 1.0f);
    }
    g.m_fMaxZoomRefRatio = 1.0f;
    // With the maximum zoom ratio at 1 there is no zoom left above the fit, and the zoom counts as
    // locked.
    EXPECT_TRUE(c.IsZoomLocked());
    Level().mode = 2, Level().zoomRatio = 2.0f;
    c.Snap();
    Expect(100, -700, 2.0f);  // slack y 700 - 1400
    EXPECT_TRUE(c.IsZoomLocked());
    Level().mode = 0, Level().sceneOption = true;
    c.Snap();
    // Back in mode 0 with the scene option set, the snap returns to the fit zoom, and the zoom is
    // unlocked despite the maximum of 1.
    Expect(100, 0, 1.0f);
    EXPECT_FALSE(c.IsZoomLocked());
    w.current = false;
    EXPECT_TRUE(c.IsZoomLocked());
}

TEST_F(WorldCameraTest, ToggleAndWheelZoomAroundTheirPivotsWithinFitAndMaximum)
{
    Level().SetPicture(1024, 768);
    c.Snap();
    Clamp(0, 1);
    // The toggle zooms from the fit to the maximum 1.3 around the screen centre, since the pointer
    // is still at 0, 0. The picture grows to 1331.2 x 998.4, so the position is -(1331.2 - 1024) /
    // 2 = -153.6 and -(998.4 - 768) / 2 = -115.2.
    Expect(-153.6f, -115.2f, 1.3f);  // the new zoom's slack leaves it off the corner
    Clamp(0.1f, 0);
    // A wheel step at the maximum zoom changes nothing.
    Expect(-153.6f, -115.2f, 1.3f);
    Clamp(0, 1);
    Expect(0, 0, 1.0f);
    Level().SetPicture(2048, 1536);
    c.Snap();
    w.data.pointerX = 1024, w.data.pointerY = 768;
    Clamp(0.05f, 0);
    // The wheel keeps the picture point under the pointer at 1024, 768 fixed. The zoom becomes 0.5
    // + 0.05 = 0.55, so x is 1024 - (1024 / 0.5) * 0.55 = -102.4 and y is 768 - (768 / 0.5) * 0.55
    // = -76.8.
    Expect(-102.4f, -76.8f, 0.55f);
}

TEST_F(WorldCameraTest, TheEasedMoveWaitsWhileBusyOrFadingAndLandsExactly)
{
    Level().zoomRatio = 2.0f;
    c.Snap();
    c.MoveTo({-500, 300, 0}, 1.0f);
    c.Step(true, true);
    c.Step(false, false);
    // Neither Step(true, true) nor Step(false, false) advances the move; only Step(true, false) in
    // the loop below does.
    Expect(0, 0, 0.5f);
    int frames = 0;
    for (; c.IsMoving() && frames < 300; ++frames)
        c.Step(true, false);
    EXPECT_NEAR(frames, 200, 1);
    EXPECT_EQ(c.GetPosition().x * 1000 + c.GetPosition().y + c.GetZoom(), -500299.0f);
}

TEST_F(WorldCameraTest, ViewMatricesFollowTheStateScreenAndToolbar)
{
        Screen(1280, 960);
    c.UpdateViewMatrices();
    for (const Matrix4* m : {&g.m_matView[0], &g.m_matView[1], &g.m_matOffsetView})
        ExpectScaledMoved(*m, 1.25f, 0, 0);
    Screen(1024, 600);
    // Ignoring the toolbar height leaves only the width to fit: the 1024 - 100 = 924 units beside
    // the toolbar over the 2048-wide picture.
    Level().heightIgnored = true;
    w.toolbar = {100, 50};
    w.state = 30;
    c.SetPosition({-10, -20, 0});
    c.SetZoom(0.8f);
    c.UpdateViewMatrices();
    // In state 30 the first matrix takes the camera's own zoom of 0.8 and its position of -10,
    // -20.
    ExpectScaledMoved(g.m_matView[0], 0.8f, -10, -20);
    ExpectScaledMoved(g.m_matView[1], 924.0f / 2048, 0, 0);  // the width scale is exactly 1.0
    // The offset view is the same scale moved right by the toolbar's width of 100.
    ExpectScaledMoved(g.m_matOffsetView, 924.0f / 2048, 100, 0);
    Screen(1280, 960);
    c.UpdateViewMatrices();
    ExpectScaledMoved(g.m_matView[1], 0.625f, 100, 0);  // 960 / 1536 beats 1180 / 2048
}
