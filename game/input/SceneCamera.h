#pragma once
#include <cstdint>

#include "core/Vector3.h"
#include "game/input/LevelCamera.h"

class CGameLevel;
struct CGameData;
struct CWorldData;
struct CCameraArea;

// What the scene camera reads of the world: the level being played, the toolbar beside it, the
// working screen and pointer, and the state.
class CCameraView {
public:
    // Null when no level is played.
    virtual CGameLevel* GetCurrentLevel() const = 0;
    // The toolbar's width and height; 0 x 0 without one.
    virtual Vector2 GetToolbarSize() const = 0;
    virtual CWorldData* GetData() const = 0;
    virtual uint32_t GetState() const = 0;

protected:
    ~CCameraView() = default;
};

// The camera over the current level's picture: its position and zoom kept inside the picture, the
// player's wheel steps and zoom toggle, the eased moves the levels ask for, and the view matrices
// of the game data.
class CSceneCamera final : public CLevelCamera {
public:
    CSceneCamera(const CCameraView& view, CGameData& game) : m_view(view), m_game(game) {}

    // Applies a zoom step (or the zoom toggle) to position and zoom, pivoting on the pointer (on
    // the screen centre for the toggle), then keeps both inside the current level's picture.
    // A zoom that is not above 0 (-1.0: unset) becomes the fit zoom.
    void Clamp(Vector3& position, float& zoom, float step, uint8_t toggle) const;
    // The scene, fitted and offset view matrices of the game data for the current state.
    void UpdateViewMatrices();
    void MoveTo(const Vector3& position, float zoom) override;
    void MoveToMaxXMinY() override;
    void MoveToMaxXMaxY() override;
    void StopMove() { m_bMoving = 0; }
    // Sends the camera to the corner of largest x and smallest y at the fit zoom (at the next clamp).
    void Reset();
    // Unless an eased move runs: Reset, the clamp with the pending requests (then cleared) and
    // the view matrices.
    void Snap();
    // True when the player cannot zoom: no level, a level camera that is not free, or a
    // maximum zoom of exactly 1.0.
    bool IsZoomLocked() const;
    float GetFitZoomRatioX(float width, bool ignoreWidth) const override;
    float GetFitZoomRatioY(float height, bool ignoreHeight) const override;
    float GetFitZoomRatio(float width, float height, bool ignoreHeight, bool ignoreWidth) const override;
    float GetSceneZoom() const override;
    // The in-game frame's step: the eased move (while a move runs, nothing is busy and the fade
    // is over), then the clamp with the pending wheel step and zoom toggle, which it clears.
    void Step(bool fadeOver, bool busy);

    // The player's share: a drag moves the camera; a wheel step and the zoom toggle wait for the
    // next step, and a frame outside the game drops them.
    void DragBy(const Vector2& delta);
    void RequestWheelStep(float step) { m_fWheelStep = step; }
    void RequestZoomToggle() { m_bZoomToggle = 1; }
    void DropRequests();
    float GetWheelStep() const { return m_fWheelStep; }

    const Vector3& GetPosition() const { return m_vPosition; }
    void SetPosition(const Vector3& position) { m_vPosition = position; }
    // The zoom as kept; -1.0 while unset.
    float GetZoom() const { return m_fZoom; }
    void SetZoom(float zoom) { m_fZoom = zoom; }
    bool IsMoving() const { return m_bMoving != 0; }
    const Vector3& GetTarget() const { return m_vTarget; }
    // The eased move's share of the way per frame unit.
    void SetAutoCenterSpeed(float speed) { m_fAutoCenterSpeed = speed; }

private:
    float MaxZoomOf(CGameLevel& level) const;
    CCameraArea AreaOf(CGameLevel& level) const;
    void StepMove();

    const CCameraView& m_view;
    CGameData& m_game;
    float m_fZoom = -1.0f;  // unset
    float m_fWheelStep = 0.0f;
    uint8_t m_bZoomToggle = 0;
    Vector3 m_vPosition = {};
    uint8_t m_bMoving = 0;
    float m_fMoveTime = 0.0f;
    Vector3 m_vTarget = {};
    float m_fTargetZoom = -1.0f;
    float m_fAutoCenterSpeed = 0.0f;
};
