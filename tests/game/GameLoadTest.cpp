/*
 * Loads the sample game world through the load fixture and checks what each load path leaves
 * behind. The whole load must end on the first logo and release every resource. The split start-up
 * path (LoadAhead, LeaveRestOfLoad, Load, a frame, then FinishLoad) must match one whole Load in
 * its log and textures. Several tests swap the component factory's maker or construction reader
 * for one kind so that exactly one step fails or is left out. Others drive frames to check
 * deferred state changes, the run from the logos into the main menu, and the end text of a
 * finished story.
 */
#include <vector>

#include "game/levels/GameTooltip.h"
#include "game/menus/MenuDialog.h"
#include "game/screens/Stars.h"
#include "game/texts/CharsetRemap.h"
#include "game/widgets/Hint.h"
#include "game/widgets/PopupText.h"
#include "tests/game/GameLoadFixture.h"
#include "tests/support/platform/TestSwitches.h"

namespace {

// Logged once by each failing world Load; the failure tests count it in the collected log.
const char16_t kLoadFailed[] = u"# CVadadiDazidevWorld::Load failed!";

// A pop-up whose release fails, counting the releases of all three.
class CFailingPopup : public CPopupText {
public:
    using CPopupText::CPopupText;
    // Counts the call and still runs the base release, so the pop-up's own resources go, then
    // reports failure whatever the base returned.
    Result Release() override
    {
        ++s_releases;
        IgnoreResult(CPopupText::Release());
        return RES_FAIL;
    }
    // Shared by every instance; the release test resets it before loading and expects one count
    // per pop-up the world made through this maker.
    static inline int s_releases = 0;
};

// A component whose Load always fails, so the factory step for its kind fails after the object was
// made.
class CFailingComponent : public CWorldComponent {
public:
    Result Load() override { return RES_FAIL; }
};

// A maker that yields no object, so the step for its kind fails at creation.
CBaseObject* MakeNothing(CWorldData*, C3DEngine*, uint32_t)
{
    return nullptr;
}

CBaseObject* MakeFailingComponent(CWorldData*, C3DEngine*, uint32_t)
{
    return new CFailingComponent();
}

// Makes a bare world component. For the hint kind this still logs the same "CHint error" line as
// making nothing.
CBaseObject* MakePlain(CWorldData*, C3DEngine*, uint32_t)
{
    return new CWorldComponent();
}

// A hint and a menu dialog whose loading answers result, without textures.
template <Result result>
class CStubHint : public CHint {
public:
    using CHint::CHint;
    // Answers the template result without touching textures, so the test data needs no hint
    // pictures.
    Result Load() override { return result; }
};

template <Result result>
class CStubMenuDialog : public CMenuDialog {
public:
    // Only the world data is given; the other four constructor arguments are null.
    explicit CStubMenuDialog(CWorldData* data) : CMenuDialog(data, nullptr, nullptr, nullptr, nullptr) {}
    Result Load() override { return result; }
};

// The hint loads, so with a refusing reader the failure can only come from reading its
// construction.
CBaseObject* MakeLoadedHint(CWorldData* data, C3DEngine*, uint32_t)
{
    return new CStubHint<RES_OK>(data);
}

template <Result result>
CBaseObject* MakeStubMenuDialog(CWorldData* data, C3DEngine*, uint32_t)
{
    return new CStubMenuDialog<result>(data);
}

// Makes the real stars screen, so a refusing reader isolates the construction step.
CBaseObject* MakeScreenStars(CWorldData* data, C3DEngine* engine, uint32_t)
{
    return new CStars(data, engine);
}

// A construction reader that always fails, logging the member line (m_pHint, m_pStars,
// m_pMenuDialog) instead of the class line.
Result RefuseConstruction(CBaseObject*, CStream*)
{
    return RES_FAIL;
}

// One row of the failure table: the component kind to replace, its maker, an optional reader (null
// keeps none), and the log line expected exactly once.
struct CStepFailure {
    ComponentKind kind;
    ComponentMaker maker;
    ConstructionReader reader;
    const char16_t* line;
};

} // namespace

TEST_F(GameLoadTest, TheSampleDataLoadsToItsFirstLogoAndReleasesEverything)
{
    // The log is narrowed unit by unit for the failure message.
    ASSERT_EQ(Load(), RES_OK) << std::string(s_log.begin(), s_log.end());
    EXPECT_EQ(Count(kLoadFailed), 0u);
    EXPECT_EQ(m_world.GetState(), uint32_t{GS_LOGO_1});
    EXPECT_EQ(m_world.GetGameData()->m_nLanguage, 0u);
    // Record 5 carries 255 best hours after load, so the progress records are filled past the
    // first.
    EXPECT_EQ(m_world.GetGameData()->m_Progress[5].m_nBestHours, 255) << "every record has its times";
    char16_t title[32];
    // Empty strings are passed for both texts, and the title is written into the 32-unit buffer.
    EXPECT_EQ(m_world.GetTitle(u"", u"", title, 32), RES_OK);
    EXPECT_EQ(std::u16string(title), u"Vadadi Dazidev");
    EXPECT_EQ(m_world.Release(), RES_OK);
    // Release clears the main font pointer and the external pak's file handle.
    EXPECT_EQ(m_world.GetGameData()->m_pMainFont, nullptr);
    EXPECT_EQ(m_world.GetGameData()->m_ExternalPak.file, nullptr);
}

// Loading as start-up loads: the first frame's pictures decoded ahead and each taken by its
// loader, the first logo drawn before the rest loads; the textures and the log are those of one
// whole Load.
TEST_F(GameLoadTest, StartUpDecodesTheFirstFramesPicturesAheadAndLoadsTheRestAfterIt)
{
    // The memory engine is told to decode images, so pictures can be decoded ahead of the loaders.
    const auto decoding = [](CWorldData* d) -> CBaseObject* {
        auto* engine = new CMemoryEngine(d);
        engine->SetDecodeImages(true);
        return engine;
    };
    // A second world loaded in one go gives the reference log and textures the split load must
    // reproduce.
    CVadadiDazidevWorld whole;
    Prepare(whole, m_game);
    ChooseTestModule(whole.GetData(), kModule3D, decoding);
    s_log.clear();
    ASSERT_EQ(Load(whole), RES_OK);
    const std::u16string wholeLog = s_log;
    const auto wholeTextures = static_cast<CMemoryEngine*>(whole.Get3DEngine())->TextureContents();
    // More than the 12 pictures decoded ahead, so the comparison also covers textures loaded after
    // the first frame.
    ASSERT_GT(wholeTextures.size(), 12u);

    ChooseTestModule(Data(), kModule3D, decoding);
    // LoadAhead queues the decoded pictures; LeaveRestOfLoad makes the next Load stop once the
    // first logo can be drawn.
    m_world.LoadAhead();
    EXPECT_EQ(m_world.GetData()->picturesAhead->Left(), 12u) << "two font pages, nine pictures of the settings, the first logo";
    m_world.LeaveRestOfLoad();
    // The log is cleared before each Load so only that load's lines are compared.
    s_log.clear();
    ASSERT_EQ(Load(), RES_OK);
    EXPECT_EQ(m_world.GetData()->picturesAhead->Left(), 0u) << "each was taken by its loader";
    EXPECT_EQ(m_world.GetState(), uint32_t{GS_LOGO_1});
    ASSERT_NE(m_world.GetComponents().GetBackground(), nullptr);
    EXPECT_EQ(m_world.GetComponents().MenuDialog(), nullptr) << "the rest is left for after the first frame";
    // The first frame is drawn before FinishLoad loads the rest, as at start-up.
    Frame();
    ASSERT_EQ(m_world.FinishLoad(), RES_OK);
    EXPECT_NE(m_world.GetComponents().MenuDialog(), nullptr);
    EXPECT_EQ(m_world.FinishLoad(), RES_OK) << "once";
    // Equal logs also show that the second FinishLoad added no lines.
    EXPECT_EQ(s_log, wholeLog);
    EXPECT_EQ(static_cast<CMemoryEngine*>(m_world.Get3DEngine())->TextureContents(), wholeTextures);
    // The reference world is released here; it belongs to this test, not to the fixture.
    EXPECT_EQ(whole.Release(), RES_OK);
}

TEST_F(GameLoadTest, AKindWithoutAMakerIsLeftOut)
{
    // A null maker leaves the toolbar kind out without failing the load. The hint and menu dialog
    // still load, and the toolbar size reads zero.
    m_world.GetComponentFactory().SetMaker(kComponentToolbar, nullptr);
    ASSERT_EQ(Load(), RES_OK) << std::string(s_log.begin(), s_log.end());
    EXPECT_EQ(m_world.GetToolbar(), nullptr);
    EXPECT_NE(m_world.GetHint(), nullptr);
    EXPECT_NE(m_world.GetComponents().MenuDialog(), nullptr);
    EXPECT_EQ(m_world.GetToolbarSize().x, 0.0f);
    EXPECT_EQ(m_world.Release(), RES_OK);
}

TEST_F(GameLoadTest, EachFailingStepLogsExactlyItsLine)
{
    // Hint and menu dialog appear twice: once failing at making or loading (class line), once
    // failing at reading construction (member line). This shows the two lines are kept apart.
    const CStepFailure failures[] = {
        {kComponentFont, MakeNothing, nullptr, u"CVarnFont error"},
        {kComponentToolbar, MakeFailingComponent, nullptr, u"CToolbar error"},
        {kComponentHint, MakeNothing, nullptr, u"CHint error"},
        {kComponentHint, MakePlain, nullptr, u"CHint error"},
        {kComponentHint, MakeLoadedHint, RefuseConstruction, u"m_pHint error"},
        {kComponentStars, MakeNothing, nullptr, u"CStars error"},
        {kComponentStars, MakeScreenStars, RefuseConstruction, u"m_pStars error"},
        {kComponentBackground, MakeNothing, nullptr, u"CKvoBackground error"},
        {kComponentFader, MakeNothing, nullptr, u"CKvoScreenshot error"},
        {kComponentTouchMarkers, MakeNothing, nullptr, u"m_pTouchScreen error"},
        {kComponentInertia, MakeNothing, nullptr, u"CInertiaPosition credits error"},
        {kComponentLayeredMenu, MakeNothing, nullptr, u"CScreenLayeredMenu intro error"},
        {kComponentMenuDialog, MakeStubMenuDialog<RES_OK>, RefuseConstruction, u"m_pMenuDialog error"},
        {kComponentMenuDialog, MakeStubMenuDialog<RES_FAIL>, [](CBaseObject*, CStream*) { return RES_OK; },
         u"CMenuDialog error"},
        {kComponentPopup, MakeNothing, nullptr, u"CPopupText waiting error"},
    };
    for (const CStepFailure& failure : failures) {
        // Names the row in any failure message.
        SCOPED_TRACE(std::string(failure.line, failure.line + std::char_traits<char16_t>::length(failure.line)));
        // Each row gets a fresh world, set up step by step as the fixture sets up its own, so one
        // row's failure cannot leak into the next.
        CVadadiDazidevWorld world;
        ASSERT_EQ(world.SetParameters(nullptr, &m_game, nullptr, Data()->pak.path, 0, FindPackerEntry, nullptr),
                  RES_OK);
        ASSERT_EQ(world.GetSaves().GetDataFolder(), RES_OK);
        WStrCopy(world.GetData()->dataFolder, kMaxPathUnits, Data()->dataFolder);
        // Forces the charset font, as start-up sets it, so the font step takes the same path in
        // every row.
        world.GetGameData()->m_bForceCharsetFont = 1;
        FillWorldFactories(&world);
        // Replaces only this row's kind after the default factories are filled.
        world.GetComponentFactory().SetMaker(failure.kind, failure.maker, failure.reader);
        ChooseTestModule(world.GetData(), kModule3D, [](CWorldData* d) -> CBaseObject* { return new CMemoryEngine(d); });
        s_log.clear();
        // The load must fail, the generic failure line must appear once, and the row's own line
        // must appear once.
        EXPECT_EQ(world.Load(MemoryRenderer::Window(), 1024, 768, 32, 0, 0, 0, 1, nullptr, 0, 0), RES_FAIL);
        EXPECT_EQ(Count(kLoadFailed), 1u);
        EXPECT_EQ(Count(failure.line), 1u) << std::string(s_log.begin(), s_log.end());
        // Even after a failed load, release must succeed.
        EXPECT_EQ(world.Release(), RES_OK);
    }
}

TEST_F(GameLoadTest, ReleaseGoesOnAfterAFailingPopupAndReportsIt)
{
    CFailingPopup::s_releases = 0;
    // Every pop-up the factory makes is a failing one.
    m_world.GetComponentFactory().SetMaker(kComponentPopup, [](CWorldData* d, C3DEngine*, uint32_t) -> CBaseObject* {
        return new CFailingPopup(d);
    });
    ASSERT_EQ(Load(), RES_OK);
    // Release reports the failure but goes on. All three pop-up releases ran, and the external pak
    // and external parameters are still cleared.
    EXPECT_EQ(m_world.Release(), RES_FAIL);
    EXPECT_EQ(CFailingPopup::s_releases, 3);
    EXPECT_EQ(m_world.GetGameData()->m_ExternalPak.file, nullptr);
    EXPECT_EQ(m_world.GetGameData()->m_pExternalParams, nullptr);
}

TEST_F(GameLoadTest, DeferredStatesLandAtTheEndOfTheSamePassAndTheLaterWins)
{
    ASSERT_EQ(Load(), RES_OK);
    // Render only advances with focus.
    Data()->hasFocus = 1;
    // The immediate GS_NONE call sets the current state, so the later deferred calls are what the
    // pass applies.
    m_world.SetState(GS_NONE, 0);  // idle: the pass does only its end
    m_world.SetState(GS_LOAD_CREDITS, 1);
    // A second deferred request replaces the first, so only GS_LOAD_LEGALS lands, with GS_NONE as
    // the previous state.
    m_world.SetState(GS_LOAD_LEGALS, 1);
    EXPECT_EQ(m_world.GetState(), uint32_t{GS_NONE});
    EXPECT_EQ(m_world.Render(), RES_OK);
    EXPECT_EQ(m_world.GetState(), uint32_t{GS_LOAD_LEGALS});
    EXPECT_EQ(m_world.GetPendingState(), 0u);
    EXPECT_EQ(m_world.GetPreviousState(), uint32_t{GS_NONE});

    // With debug keys on and Ctrl held, a deferred request is applied at once and nothing stays
    // pending.
    m_world.GetGameData()->m_bDebugKeys = 1;
    SetTestKeyDown(VK_CONTROL, true);
    m_world.SetState(GS_MAIN_MENU, 1);
    SetTestKeyDown(VK_CONTROL, false);
    EXPECT_EQ(m_world.GetState(), uint32_t{GS_MAIN_MENU}) << "Ctrl with the developer switch: at once";
    EXPECT_EQ(m_world.GetPendingState(), 0u);
}

TEST_F(GameLoadTest, TheGameRunsFromItsLogosThroughTheLoadingScreenIntoTheMainMenu)
{
    ASSERT_EQ(Load(), RES_OK);
    Data()->hasFocus = 1;
    std::vector<uint32_t> states;
    // At most 400 frames, each with a frame factor of 1.0. A state is recorded only when it
    // differs from the last, giving the sequence of distinct states.
    for (int frame = 0; frame < 400 && m_world.GetState() != GS_MAIN_MENU; ++frame) {
        Data()->frameFactor = 1.0;
        Frame();
        if (states.empty() || states.back() != m_world.GetState())
            states.push_back(m_world.GetState());
    }
    EXPECT_EQ(states, (std::vector<uint32_t>{GS_LOGO_1, GS_LOGO_2, GS_FADE_TO_LOADING, GS_LOAD_INTRO_SCREEN,
                                             GS_INTRO_SCREEN_IN, GS_INTRO_SCREEN_LEAVE, GS_MAIN_MENU}));
    Data()->hasFocus = 0;
    // The pointer offset is taken with focus off. After a frame with the pointer moved to 0, the
    // offset must not change.
    const Vector3 pointer = m_world.GetGameData()->m_vPointerOffset;
    Data()->pointerX = 0.0f;
    Frame();
    EXPECT_EQ(m_world.GetGameData()->m_vPointerOffset.x, pointer.x) << "without focus nothing advances";
}

TEST_F(GameLoadTest, TheFinishedStoryShowsItsEndTextBeforeTheOutro)
{
    ASSERT_EQ(Load(), RES_OK);
    Data()->hasFocus = 1;
    CGameData& game = *m_world.GetGameData();
    // Starts a new game in slot 0 and clears the queued scenes before driving each scene by hand.
    ASSERT_EQ(m_world.StartNewGame(0), RES_OK);
    m_world.ClearSceneQueue();
    // The story has two tooltips; the second (index 1) is the farewell, which must stay undone
    // until the story is finished.
    ASSERT_EQ(m_world.GetLevels().GetTooltipCount(), 2u);
    CGameTooltip* farewell = m_world.GetLevels().GetTooltip(1);
    for (uint32_t scene = 0; scene < m_world.GetLevels().GetSceneCount(); ++scene) {
        // Each scene is queued alone, with the other two queue entries set to kNoIndex.
        const uint32_t current[3] = {scene, kNoIndex, kNoIndex};
        m_world.SetSceneQueue(current);
        // The level's own start checks the tooltips; a mini-game whose files are not loaded here
        // fails its part after that (the sliding puzzle has no pieces).
        IgnoreResult(m_world.GetLevels().GetScene(scene)->Start(14));
        // Every scene but the last is stopped again, so the last is still running when the outro
        // is requested.
        if (scene + 1 < m_world.GetLevels().GetSceneCount())
            m_world.GetLevels().GetScene(scene)->Stop();
        EXPECT_FALSE(farewell->IsDone()) << "not yet in scene " << scene;
    }
    // Marks the current slot's story finished. The immediate outro request then leads, within one
    // frame, to the farewell done and the end-text state.
    game.Progress(0, game.m_nSlot).m_bFinished = 1;
    m_world.SetState(GS_LOAD_OUTRO_SCREEN, 0);
    Frame();
    EXPECT_TRUE(farewell->IsDone());
    EXPECT_EQ(m_world.GetState(), uint32_t{GS_END_TEXT});
    std::u16string page = m_world.GetComponents().GetIngamePopup()->GetPage();
    // The page is held in the charset-remapped form, so it is unmapped before being compared with
    // plain text.
    UnmapCharsetText(page.data(), Data());
    EXPECT_EQ(page.substr(0, 11), u"The red key");
}
