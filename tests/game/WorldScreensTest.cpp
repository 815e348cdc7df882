/*
 * Tests of the world's screen components, using a fixture whose SetUp adds the picture files, a
 * studio logo entry in the settings and raw construction files for the stars and two layered
 * menus. The first test checks the stars' square sprite and how PlayClickSound picks a bank entry
 * from the index read out of its construction. The second makes every screen and expects
 * ReleaseScreens to leave no engine object behind. The third removes or cuts files so that each
 * Make call fails, and looks for each call's log line. Each test calls Open before any Make call.
 */
#include "engine3d/Object.h"
#include "modules/Audio.h"
#include "modules/AudioEngine.h"
#include "tests/game/ScreensFixture.h"
#include "tests/support/SceneFixture.h"

namespace {

// A sound built without an engine that only counts its plays, so the test can see which bank entry
// the stars chose.
class CCountedSound : public CAudio {
public:
    CCountedSound() : CAudio(nullptr) {}
    Result Play() override { return ++plays, RES_OK; }
    int plays = 0;
};

// The stars, background, fader and menu files of a world without logos.
class WorldScreensTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        // Each picture the screens load is given the same short body under its own name.
        for (const char* name : {"stars.png", "dlg_background.png", "loading_lower_right.png", "loading_centered.png",
                                 "studio.png", "screenshot.png"})
            m_files[name] = "picture";
        // The studio logo texture that MakeBackground can find once a logo key is set.
        m_settings += "[LOGOS_INTRO]\nLOGO_TEXTURE_STUDIO = studio.png\n";
        // The stars' construction holds the single index 0x10002, of which PlayClickSound uses
        // only the low 16 bits.
        Raw("_menu_stars.raw", SoundIndexBody(0x10002));
        // Both layered menus get a body with no layers, which is enough for MakeLayeredMenus to
        // succeed.
        Raw("_menu_0.raw", LayeredMenuBody({}));
        Raw("_menu_1.raw", LayeredMenuBody({}));
    }
};

TEST_F(WorldScreensTest, TheStarsAreASquareOfTheLowerLeftQuarterAndPlayTheirSoundWhenTheyCan)
{
    EXPECT_EQ(m_files["_raw.full.Win32/_menu_stars.raw"].size(), 17u) << "header of \"Sample\" and one u32";
    Open(kModuleId3DOpenGL, CreateModuleOf<CAudioEngine>);
    ASSERT_EQ(m_world.GetComponents().MakeStars(), RES_OK);
    CStars& stars = *m_world.GetStars();
    EXPECT_FLOAT_EQ(stars.GetHalfWidth(), 16.0f);
    // The half diagonal is the half width times the square root of two: 16 × 1.41421356 =
    // 22.627417.
    EXPECT_FLOAT_EQ(stars.GetHalfDiagonal(), 22.627417f);
    // Each corner is x, y, u, v: the sprite spans -16 to 16 on both axes and samples u 0 to 0.5
    // and v 0.5 to 1 of its sheet.
    EXPECT_EQ(Corners(stars.GetSprite()),
              (std::vector<float>{-16, 16, 0, 0.5f, 16, 16, 0.5f, 0.5f, -16, -16, 0, 1, 16, -16, 0.5f, 1}));
    CCountedSound sounds[3];
    stars.PlayClickSound();  // an empty bank
    Game().m_pSounds.reset(new CSoundBankEntry[3]{{&sounds[0], 0}, {&sounds[1], 0}, {&sounds[2], 0}});
    Game().m_nSoundCount = 3;
    stars.PlayClickSound();
    EXPECT_EQ(sounds[2].plays, 1) << "index 2: the low 16 bits of 0x10002";
    // At zero sound volume the click is skipped, so no entry counts a play.
    Game().m_fSoundVolume = 0.0f;
    stars.PlayClickSound();
    Game().m_fSoundVolume = 1.0f;
    // Index 3 is one past the three-entry bank and 0xFFFF is far past it, so neither reading plays
    // anything.
    for (uint32_t sound : {0xFFFFu, 3u}) {
        CSceneTestStream stream(SoundIndexBody(sound));
        ASSERT_EQ(stars.ReadConstruction(&stream), RES_OK);
        stars.PlayClickSound();
    }
    // Three zero bytes are shorter than an index body, so the read fails.
    CSceneTestStream cut(std::string(3, '\0'));
    EXPECT_EQ(stars.ReadConstruction(&cut), RES_FAIL);
    EXPECT_EQ(sounds[0].plays + sounds[1].plays + sounds[2].plays, 1);
    // The bank is dropped before the stack sounds it points at go out of scope.
    Game().m_pSounds.reset();
}

TEST_F(WorldScreensTest, TheWorldMakesEveryScreenAndReleasesThemAll)
{
    // With a logo key set, MakeBackground moves the state passed in away from kInitialState.
    WStrCopy(Game().m_szLogoKey[1], kAppNameUnits, u"STUDIO");
    m_settings += "[TEXTURES]\nSCREENSHOT_1024x768_TEXTURE = screenshot.png\n";
    Open(kModuleId3DDX81);
    ASSERT_EQ(m_world.GetComponents().MakeStars(), RES_OK);
    uint32_t state = kInitialState;
    ASSERT_EQ(m_world.GetComponents().MakeBackground(state), RES_OK);
    EXPECT_EQ(state, 2u) << "logo 2 shows first";
    ASSERT_EQ(m_world.GetComponents().MakeScreenshot(), RES_OK);
    ASSERT_EQ(m_world.GetComponents().MakeLayeredMenus(), RES_OK);
    EXPECT_EQ(s_log, u"");
    m_world.GetComponents().ReleaseScreens();
    // ReleaseScreens has to free every engine object the four Make calls created.
    EXPECT_EQ(EngineObjects(), 0u);
}

TEST_F(WorldScreensTest, WithoutLogosTheStartStateStaysAndEachFailureLogsItsLine)
{
    m_files.erase("_raw.full.Win32/_menu_stars.raw");
    m_files.erase("screenshot.png");
    // A three-byte body for the second menu is too short to read.
    Raw("_menu_1.raw", "cut");
    Open();
    uint32_t state = kInitialState;
    ASSERT_EQ(m_world.GetComponents().MakeBackground(state), RES_OK);
    // Without any logo key, the state passed in is left as it was.
    EXPECT_EQ(state, kInitialState);
    EXPECT_EQ(m_world.GetComponents().MakeStars(), RES_FAIL);
    EXPECT_EQ(m_world.GetComponents().MakeScreenshot(), RES_FAIL);
    EXPECT_EQ(m_world.GetComponents().MakeLayeredMenus(), RES_FAIL);
    // Each failure writes its own line after the shared prefix, and each whole line is searched
    // for.
    for (const char16_t* line : {u"\"_raw.full.Win32/_menu_stars.raw\" is missing !!!\n", u"CKvoScreenshot error\n",
                                 u"m_pMenuConclu error\n"})
        EXPECT_NE(s_log.find(std::u16string(u"# CVadadiDazidevWorld::Load failed! ") + line), std::u16string::npos)
            << Utf16ToUtf8(line);
    m_world.GetComponents().ReleaseScreens();
}

} // namespace
