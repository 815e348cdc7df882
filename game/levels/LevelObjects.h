#pragma once
#include <cstdint>

class CGameLevel;
class CGameTimer;
class CGameTooltip;

// The levels and the objects over them as the levels and the screens reach them: each level,
// the tooltips (shown, hidden, drawn and their busy value) and the level timer.
class CLevelObjects {
public:
    virtual uint32_t GetSceneCount() const = 0;
    // Level n; null past the levels.
    virtual CGameLevel* GetScene(uint32_t n) const = 0;
    // Null while none is held.
    virtual CGameTimer* GetTimer() const = 0;
    virtual uint32_t GetTooltipCount() const = 0;
    // Tooltip n; null past the tooltips or when the object is no tooltip.
    virtual CGameTooltip* GetTooltip(uint32_t n) const = 0;
    // Tooltip n unfolds (unless shown) and is no longer hidden; the tooltips count as busy.
    virtual void ShowTooltip(uint8_t index) = 0;
    // Tooltip n folds (unless folded) and is hidden.
    virtual void HideTooltip(uint8_t index) = 0;
    // A tooltip that is not hidden and not folded.
    virtual bool IsTooltipOut() const = 0;
    // Every tooltip object, the folded ones on top.
    virtual void DrawTooltips() = 0;
    // A tooltip reports itself busy (it slides); every state change clears it.
    virtual uint32_t GetTooltipBusy() const = 0;
    virtual void SetTooltipBusy(uint32_t busy) = 0;

protected:
    ~CLevelObjects() = default;
};
