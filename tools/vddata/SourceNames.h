#pragma once
#include "tools/vddata/YamlFields.h"

// The names that the sources may write in place of numbers: fixed ones for the words of the
// file layouts, and those that the sources themselves give (levels, tooltips, sounds, lines).

// "none" for -1 (no part, record, hole...).
const CNameTable& NoneName();
// Part flags: drawn, clickable, disabled, fadingIn, fadingOut, toggles, secondView.
const CNameTable& PartFlagNames();
// Part phases: the scene-part kinds by word (extra, hidden, ...) or by code (XO, HO, ...).
const CNameTable& PhaseNames();
// Scene states: the search states by the phase they search, arrows, quiz, fresh.
const CNameTable& SceneStateNames();
const CNameTable& TooltipSlideNames();
const CNameTable& QuizLayoutNames();
const CNameTable& JigsawModeNames();
const CNameTable& JigsawButtonNames();
const CNameTable& SlidingButtonNames();
const CNameTable& SlidingMoveNames();
const CNameTable& SlidingExitNames();
// The two start layouts of a sliding record: normal, easy.
const CNameTable& SlidingLayoutNames();

// The names a source tree gives: levels and tooltips by their source's name, sounds by their
// file's name without folder and extension, lines of the string sources by their key.
struct CSourceNames {
    CNameTable levels{"level"};
    CNameTable sceneTargets{"level"};  // the levels, "end" (the scene count) and "none"
    CNameTable tooltips{"tooltip"};
    CNameTable sounds{"sound", {{"none", -1}}};
    CNameTable mainLines{"line of main.txt", {{"none", -1}}};
    CNameTable commonsLines{"line of commons.txt", {{"none", -1}}};
};
