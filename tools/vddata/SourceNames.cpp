/*
 * Builds the fixed name tables that let source files write words instead of numbers for part
 * flags, phases, scene states, tooltip slide states, quiz layouts, and jigsaw and sliding modes
 * and buttons. Each accessor returns a reference to a function-local static, so the table is built
 * on the first call and then shared by every caller for the rest of the run. The phase and
 * scene-state tables are both assembled by KindNames from the shared word list and the scene-part
 * kind codes, so sources may write either a word or a kind code.
 */
#include "tools/vddata/SourceNames.h"

#include "engine3d/SceneObject3D.h"
#include "game/levels/GameLevel.h"
#include "game/levels/GameTooltip.h"
#include "game/levels/ScenePartKinds.h"
#include "levels/hiddenobject/HiddenObjectRecord.h"
#include "levels/jigsaw/LevelJigsaw.h"
#include "levels/sliding/LevelSliding.h"

namespace {

// Used only as values in kPhaseWords, so changing one changes the number that "background",
// "foreground" or "buttons" reads as.
constexpr uint32_t kPhaseBackground = 11;
constexpr uint32_t kPhaseForeground = 12;
constexpr uint32_t kPhaseButtons = 4;

// The words of the kinds whose use is known: the search kinds and those the levels treat apart.
const std::pair<const char*, int64_t> kPhaseWords[] = {
    {"extra", 0},          {"hidden", 1},         {"collection", 2},
    {"bonus", 3},          {"buttons", kPhaseButtons}, {"effects", kPhaseEffects},
    {"arrows", kPhaseArrows}, {"quiz", kStateQuiz}, {"ghost", kPhaseGhost},
    {"background", kPhaseBackground}, {"foreground", kPhaseForeground},
};

// The words, then the codes of kinds below count.
CNameTable KindNames(const char* what, uint32_t count, uint32_t words)
{
    // Words go in before codes; words takes a prefix of kPhaseWords and must not exceed its eleven
    // entries.
    CNameTable names(what);
    for (uint32_t i = 0; i < words; ++i)
        names.Add(kPhaseWords[i].first, kPhaseWords[i].second);
    // count must not pass the entries of kScenePartKinds; each entry is added under its own kind
    // value, not under the loop index.
    for (uint32_t kind = 0; kind < count; ++kind)
        names.Add(kScenePartKinds[kind].code, kScenePartKinds[kind].kind);
    return names;
}

} // namespace

const CNameTable& NoneName()
{
    // A single entry for fields where -1 means absent; the source-tree tables in CSourceNames
    // carry their own "none" instead of using this one.
    static const CNameTable names("such value", {{"none", -1}});
    return names;
}

const CNameTable& PartFlagNames()
{
    // Sources write "disabled" for the flag whose constant is kPartWaiting.
    static const CNameTable names("part flag", {{"drawn", kPartDrawn},
                                                {"clickable", kPartClickable},
                                                {"disabled", kPartWaiting},
                                                {"fadingIn", kPartFadingIn},
                                                {"fadingOut", kPartFadingOut},
                                                {"toggles", kPartToggles},
                                                {"secondView", kPartSecondView}});
    return names;
}

const CNameTable& PhaseNames()
{
    // All eleven words, extra through foreground, followed by the codes of all kScenePartKindCount
    // kinds.
    static const CNameTable names = KindNames("phase", kScenePartKindCount, std::size(kPhaseWords));
    return names;
}

const CNameTable& SceneStateNames()
{
    // The lambda runs once, inside the static's initialization, so the three extra Adds below are
    // made only once.
    static const CNameTable names = [] {
        // The states 0 to 7 by the kind of part they make live (the six that have a use).
        CNameTable states = KindNames("scene state", kLastPlainState + 1, 4);
        // These come after the kind codes and take their values from their own constants; "quiz"
        // gets kStateQuiz, the same value it has among the phase words.
        states.Add("arrows", kStateArrows);
        states.Add("quiz", kStateQuiz);
        states.Add("fresh", kSceneStateFresh);
        return states;
    }();
    return names;
}

const CNameTable& TooltipSlideNames()
{
    static const CNameTable names("slide state", {{"shown", kTooltipShown},
                                                  {"folded", kTooltipFolded},
                                                  {"unfolding", kTooltipUnfolding},
                                                  {"folding", kTooltipFolding}});
    return names;
}

const CNameTable& QuizLayoutNames()
{
    // Only 0 and 1 have words; any other layout must be written as a number.
    static const CNameTable names("quiz layout", {{"twoColumns", 0}, {"oneColumn", 1}});
    return names;
}

const CNameTable& JigsawModeNames()
{
    static const CNameTable names("jigsaw mode", {{"slide", kJigsawSlide},
                                                  {"horizontal", kJigsawHorizontal},
                                                  {"vertical", kJigsawVertical},
                                                  {"shift", kJigsawShift},
                                                  {"swap", kJigsawSwap},
                                                  {"rotate", kJigsawRotate},
                                                  {"flip", kJigsawFlip}});
    return names;
}

const CNameTable& JigsawButtonNames()
{
    // Each of the four tools takes three consecutive values starting at its Selected constant: +0
    // selected, +1 selectable, +2 absent, so slideAbsent is kJigsawSlideSelected + 2. Shuffle,
    // preview and solve use their own constants.
    static const CNameTable names("jigsaw button", {{"slideSelected", kJigsawSlideSelected},
                                                    {"slideSelectable", kJigsawSlideSelected + 1},
                                                    {"slideAbsent", kJigsawSlideSelected + 2},
                                                    {"swapSelected", kJigsawSwapSelected},
                                                    {"swapSelectable", kJigsawSwapSelected + 1},
                                                    {"swapAbsent", kJigsawSwapSelected + 2},
                                                    {"rotateSelected", kJigsawRotateSelected},
                                                    {"rotateSelectable", kJigsawRotateSelected + 1},
                                                    {"rotateAbsent", kJigsawRotateSelected + 2},
                                                    {"flipSelected", kJigsawFlipSelected},
                                                    {"flipSelectable", kJigsawFlipSelected + 1},
                                                    {"flipAbsent", kJigsawFlipSelected + 2},
                                                    {"shuffle", kJigsawShuffleButton},
                                                    {"previewUnlocked", kJigsawPreviewUnlocked},
                                                    {"previewLocked", kJigsawPreviewLocked},
                                                    {"solveUnlocked", kJigsawSolveUnlocked},
                                                    {"solveLocked", kJigsawSolveLocked}});
    return names;
}

const CNameTable& SlidingButtonNames()
{
    static const CNameTable names("sliding button", {{"restart", kSlidingRestart},
                                                     {"easyUnlocked", kSlidingEasyUnlocked},
                                                     {"easyLocked", kSlidingEasyLocked},
                                                     {"easyUsed", kSlidingEasyUsed},
                                                     {"skipUnlocked", kSlidingSkipUnlocked},
                                                     {"skipLocked", kSlidingSkipLocked}});
    return names;
}

const CNameTable& SlidingMoveNames()
{
    static const CNameTable names("move", {{"alongRows", kSlideAlongRows}, {"alongColumns", kSlideAlongColumns}});
    return names;
}

const CNameTable& SlidingExitNames()
{
    // Directions start at 1; no word names 0.
    static const CNameTable names("exit direction", {{"up", 1}, {"down", 2}, {"left", 3}, {"right", 4}});
    return names;
}

const CNameTable& SlidingLayoutNames()
{
    // The start layout by index: 0 normal, 1 easy.
    static const CNameTable names("layout", {{"normal", 0}, {"easy", 1}});
    return names;
}
