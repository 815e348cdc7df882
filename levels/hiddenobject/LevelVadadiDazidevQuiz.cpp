/*
 * Sets up, draws and answers the quiz of state 7. SetUpQuiz clears the choice and fade and wraps
 * the question and the present answers into one buffer of five 1024-unit slots. It then shuffles
 * m_QuizOrder, which maps each of the four screen places to the answer shown there. StepQuiz runs
 * DrawQuiz, which notes the answer place under the pointer, then UpdateQuiz, which turns a release
 * on that place into the chosen answer and the next button into AnswerQuiz. AnswerQuiz carries out
 * the chosen answer's outcome: its pop-up, its actions, and a scene change, reload or next state.
 */
#include "levels/hiddenobject/LevelVadadiDazidev.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "base/WideString.h"
#include "core/Random.h"
#include "core/WorldData.h"
#include "engine3d/Font.h"
#include "game/GameData.h"
#include "game/levels/LevelHost.h"
#include "game/menus/MenuDialog.h"
#include "game/menus/MenuDialogParts.h"
#include "game/screens/KvoBackground.h"
#include "game/texts/GameText.h"
#include "game/widgets/PopupText.h"
#include "levels/hiddenobject/ToolbarPick.h"

namespace {

constexpr uint32_t kQuizTextCount = 1 + kQuizAnswerCount;  // the question, then the answers
constexpr uint32_t kOneColumn = 1;
constexpr float kOneColumnRows[kQuizAnswerCount] = {0.25f, 0.40625f, 0.5625f, 0.71875f};
// The x comes from place parity. Place 0 sits left at 0.42 of the height and place 1 sits right at
// 0.30, so the right column stands an eighth higher.
constexpr float kTwoColumnRows[kQuizAnswerCount] = {0.421875f, 0.296875f, 0.671875f, 0.546875f};
constexpr float kQuestionRow = 0.0625f;

// A commons string of the game table; "MISSING STRING !!!" past the commons.
const char16_t* CommonString(CWorldData* data, uint32_t index)
{
    // The commons are the table's last m_nCommonsCount strings: with 500 strings and 40 commons,
    // index 3 is string 463.
    const CGameData& game = *data->gameData;
    const uint32_t count = game.m_GameStrings.m_nCount;
    // Out of range, the index asked for is the table's count, one past its last string.
    if (index >= game.m_nCommonsCount || game.m_nCommonsCount > count)
        return CPopupText::GetString(count, kGameTable, data);
    return CPopupText::GetString(count - game.m_nCommonsCount + index, kGameTable, data);
}

uint32_t WithAlpha(uint32_t colour, float alpha)
{
    // An alpha of 1.0 gives 255 in the top byte; the colour's own alpha is dropped.
    return (static_cast<uint32_t>(alpha * 255.0f) << 24) | (colour & 0x00FFFFFFu);
}

} // namespace

// The text with line-break marks as line feeds, wrapped with the main font into width.
void CLevelVadadiDazidev::WrapQuizText(uint32_t slot, uint32_t index, double width)
{
    CGameData& game = *m_pWorldData->gameData;
    char16_t source[kQuizTextUnits];
    WStrCopy(source, kQuizTextUnits, CommonString(m_pWorldData, index));
    for (char16_t* unit = source; *unit; ++unit) {
        if (*unit == game.m_nLineBreakMark)
            *unit = u'\n';
    }
    // Slot n owns the units from n times 1024 up to the next slot, so slot must be at most 4.
    WrapGameText(m_pWorldData, game.m_TextStyles.m_GameSize, source, &m_pQuizTexts[slot * kQuizTextUnits],
                 kQuizTextUnits, width);
}

void CLevelVadadiDazidev::SetUpQuiz()
{
    m_nChosenAnswer = kNoAnswer;
    // The state resets before the record check, so a quiz without a record still counts as
    // prepared.
    m_bQuizPrepared = 1;
    m_fQuizFade = 0.0f;
    m_nHoveredPlace = kNoPlace;
    CHiddenObjectRecord* record = Record();
    if (!record || !m_pWorldData->gameData)
        return;
    // The buffer is allocated once and kept. If the allocation fails, no text is wrapped and
    // DrawQuiz draws nothing, though the places are still shuffled.
    if (!m_pQuizTexts)
        m_pQuizTexts.reset(new (std::nothrow) char16_t[kQuizTextCount * kQuizTextUnits]());
    if (m_pQuizTexts) {
        CGameData& game = *m_pWorldData->gameData;
        const double width = m_pWorldData->workingWidth;
        // A working width of 1024 in two columns, with an answers border of 64, leaves 448 per
        // answer.
        const double column = record->quizLayout == kOneColumn ? width : width * 0.5;
        WrapQuizText(0, record->quizQuestion, width - game.m_nQuizQuestionBorder);
        for (uint32_t n = 0; n < kQuizAnswerCount; ++n) {
            // The slot is cleared first, so an absent answer leaves no text from an earlier quiz.
            m_pQuizTexts[(1 + n) * kQuizTextUnits] = 0;
            if (record->answers[n].IsPresent())
                WrapQuizText(1 + n, record->answers[n].text, column - game.m_nQuizAnswersBorder);
        }
    }
    ShuffleQuizPlaces(*record);
}

// Four distinct answers at random places, then the present ones moved to the middle places:
// one answer in place 2, two in 1 and 3, three in 1 to 3.
void CLevelVadadiDazidev::ShuffleQuizPlaces(const CHiddenObjectRecord& record)
{
    bool taken[kQuizAnswerCount] = {};
    for (uint8_t& place : m_QuizOrder) {
        // taken marks each drawn index, so m_QuizOrder ends up mapping each place to the answer
        // shown there.
        place = static_cast<uint8_t>(DrawFreeIndex(m_pWorldData->random, kQuizAnswerCount, taken));
        taken[place] = true;
    }
    auto present = [&](uint32_t place) { return record.answers[m_QuizOrder[place]].IsPresent(); };
    // Place from moves to the first of the places given that holds (or lacks) a present answer.
    auto moveTo = [&](uint32_t from, std::initializer_list<uint32_t> places, bool wanted) {
        for (uint32_t place : places) {
            if (present(place) == wanted) {
                std::swap(m_QuizOrder[from], m_QuizOrder[place]);
                return;
            }
        }
    };
    uint32_t count = 0;
    for (const CQuizAnswer& answer : record.answers)
        count += answer.IsPresent() ? 1 : 0;
    // No moves are made with zero or four answers, or with one answer already in place 2.
    if (count == 1 && !present(2)) {
        moveTo(2, {0, 1, 3}, true);
    } else if (count == 2) {
        // Trace with answers at places 0 and 2: place 0 swaps with empty place 1, then place 2
        // swaps with empty place 3, leaving the answers at places 1 and 3.
        if (present(0))
            moveTo(0, {1, 3}, false);
        if (present(2))
            moveTo(2, {1, 3}, false);
    } else if (count == 3 && present(0)) {
        // With three answers and place 0 filled, the one empty place among 1 to 3 swaps with it.
        moveTo(0, {1, 2, 3}, false);
    }
}

// The text: the question plain, an answer on a button's frame. An answer whose frame holds the
// pointer is the one a release picks.
void CLevelVadadiDazidev::DrawQuizText(const char16_t* text, float x, float y, uint32_t colour, int32_t place)
{
    CGameData& game = *m_pWorldData->gameData;
    CVarnFont* font = game.m_pMainFont;
    if (!font || !text || !*text)
        return;
    const float* size = game.m_TextStyles.m_GameSize;
    Vector3 measured{};
    font->MeasureText(&measured, text, size[0], size[1]);
    // The frame and the hit box are centred on the text's vertical middle, which is y plus half
    // its height.
    const float width = std::fabs(measured.x), height = measured.y, middle = y + height * 0.5f;
    CMenuDialog* dialog = World() ? World()->GetMenuDialog() : nullptr;
    const Vector2 box = dialog && place != kNoPlace
                            ? dialog->DrawTextFrame(kLineButton, x, middle, width, height, static_cast<uint8_t>(colour >> 24))
                            : Vector2{width, height};
    const Vector3 position{x, y, 0.0f};
    Vector3 out{};
    font->HitTestText(&out, text, &position, kTextCenterX, colour, size[0], size[1], nullptr, nullptr, 0);
    if (place != kNoPlace && std::fabs(m_pWorldData->pointerX - x) <= box.x * 0.5f &&
        std::fabs(m_pWorldData->pointerY - middle) <= box.y * 0.5f)
        m_nHoveredPlace = place;
}

// The question at its row, but inside the dialog background's box, below the navigation margin
// by the height of its frame's margins.
float CLevelVadadiDazidev::QuestionTop(CMenuDialog* dialog) const
{
    const float row = m_pWorldData->workingHeight * kQuestionRow;
    // At a height of 768 the row is 48; a margin of 40 and a frame of 20 move the question down to
    // 60.
    return dialog ? std::max(row, dialog->GetNavigationMargin() + dialog->FrameSize(kLineText, 0.0f, 0.0f).y) : row;
}

void CLevelVadadiDazidev::DrawQuiz()
{
    CLevelHost* world = World();
    CHiddenObjectRecord* record = Record();
    if (!world || !record || !m_pQuizTexts)
        return;
    if (CKvoBackground* background = world->GetBackground()) {
        // The alpha never drops below 1: a fade of 0 gives 1 and a fade of 0.5 gives 127.
        const uint8_t alpha = static_cast<uint8_t>(std::max(1.0f, std::trunc(m_fQuizFade * 255.0f)));
        IgnoreResult(background->DrawBackground(alpha));
    }
    const CGameData& game = *m_pWorldData->gameData;
    const uint32_t plain = WithAlpha(game.m_TextStyles.m_GameColors[0], m_fQuizFade);
    const uint32_t chosen = WithAlpha(game.m_TextStyles.m_GameColors[1], m_fQuizFade);
    CMenuDialog* dialog = world->GetMenuDialog();
    // This is reset on each draw, so only an answer under the pointer this frame can be picked.
    m_nHoveredPlace = kNoPlace;
    DrawQuizText(&m_pQuizTexts[0], m_pWorldData->workingWidth * 0.5f, QuestionTop(dialog), plain, kNoPlace);
    for (uint32_t place = 0; place < kQuizAnswerCount; ++place) {
        const uint8_t answer = m_QuizOrder[place];
        if (answer >= kQuizAnswerCount || !record->answers[answer].IsPresent())
            continue;
        const Vector2 at = GetQuizPlacePoint(place);
        const uint32_t colour = answer == m_nChosenAnswer ? chosen : plain;
        DrawQuizText(&m_pQuizTexts[(1 + answer) * kQuizTextUnits], at.x, at.y, colour, static_cast<int32_t>(place));
    }
    if (m_nChosenAnswer != kNoAnswer && dialog) {
        dialog->HideNavButtons();
        dialog->ShowNavButtons(false, false, true);
        dialog->UpdateNavButtons();
        dialog->RenderNavButtons();
    }
}

Result CLevelVadadiDazidev::UpdateQuiz()
{
    CLevelHost* world = World();
    CMenuDialog* dialog = world ? world->GetMenuDialog() : nullptr;
    if (m_pWorldData->mouseReleased[0] && m_nHoveredPlace != kNoPlace) {
        // The place maps back to its answer through m_QuizOrder; returning here keeps a pick and
        // its commit out of the same frame.
        m_nChosenAnswer = m_QuizOrder[m_nHoveredPlace];
        if (dialog)
            dialog->PlayClickSound();
        return RES_OK;
    }
    if (m_nChosenAnswer != kNoAnswer && dialog && dialog->GetClickedButton(0) == kNavNext) {
        dialog->PlayClickSound();
        IgnoreResult(AnswerQuiz());
        return RES_OK;
    }
    return RES_FAIL;
}

Result CLevelVadadiDazidev::AnswerQuiz()
{
    CHiddenObjectRecord* record = Record();
    CLevelHost* world = World();
    if (m_nChosenAnswer >= kQuizAnswerCount || !record)
        return RES_FAIL;
    m_bQuizPrepared = 0;
    const CQuizOutcome& outcome = record->answers[m_nChosenAnswer].Chosen();
    if (outcome.popupId != kNoPopup)
        PushPopup(outcome.popupId);
    // The first action gets the level id and the middle ones get -1; the last runs only after the
    // scene change or next state below.
    if (outcome.actions[0])
        IgnoreResult(outcome.actions[0]->Apply(static_cast<int32_t>(m_nId)));
    for (uint32_t n = 1; n < kOutcomeActionCount - 1; ++n) {
        if (outcome.actions[n])
            IgnoreResult(outcome.actions[n]->Apply(-1));
    }
    // A target scene wins over a reload with the argument, which in turn wins over the next state.
    if (outcome.targetScene != kNoTarget)
        FinishSceneChange(outcome.targetScene);
    else if (outcome.argument != kNoTarget && world)
        world->ReloadSceneWithArgument(static_cast<uint32_t>(outcome.argument));
    else
        IgnoreResult(Start(NextState()));
    if (outcome.actions[kOutcomeActionCount - 1])
        IgnoreResult(outcome.actions[kOutcomeActionCount - 1]->Apply(-1));
    CheckTooltips();
    PlayLevelSound(outcome.soundId, false);
    return RES_OK;
}

void CLevelVadadiDazidev::StepQuiz()
{
    // DrawQuiz must come first, because it sets the hovered place that UpdateQuiz reads.
    DrawQuiz();
    IgnoreResult(UpdateQuiz());  // RES_FAIL: no answer picked this frame
}

Vector2 CLevelVadadiDazidev::GetQuizPlacePoint(uint32_t place) const
{
    const CHiddenObjectRecord* record = Record();
    const bool oneColumn = record && record->quizLayout == kOneColumn;
    const float width = m_pWorldData->workingWidth;
    const float height = m_pWorldData->workingHeight;
    // Places wrap modulo four; without a record the layout is two columns.
    place %= kQuizAnswerCount;
    // Width 1024, height 768, two columns, place 3: x is 768 and y is 420.
    return {oneColumn ? width * 0.5f : width * ((place % 2) ? 0.75f : 0.25f),
            height * (oneColumn ? kOneColumnRows[place] : kTwoColumnRows[place])};
}
