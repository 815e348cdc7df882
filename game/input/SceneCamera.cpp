/*
 * Keeps the scene camera's position and zoom for the current level, reading the level, toolbar,
 * screen and pointer through CCameraView. Clamp is the core: Step, Snap and MoveTo all pass
 * through it, so wheel steps, the toggle, drags and eased targets all stay inside the picture. A
 * move set up by MoveTo advances in StepMove over later steps, and m_bMoving blocks Snap
 * meanwhile. Snap follows its clamp with UpdateViewMatrices, which writes zoom and position into
 * the game data's matrices.
 */
#include <algorithm>
#include <cmath>

#include "game/input/SceneCamera.h"

#include "core/WorldData.h"
#include "game/GameData.h"
#include "game/levels/GameLevel.h"

namespace {

constexpr float kFarCorner = 65535.0f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr uint32_t kCameraFree = 0;
constexpr uint32_t kCameraMaxZoom = 2;
constexpr uint32_t kFirstSceneState = 29;
constexpr uint32_t kLastSceneState = 34;

float PictureSide(float side, float free)
{
    return side > 0.0f ? side : free;
}

// value kept inside [lo, hi]; a value that is not a number gives lo.
float Within(float value, float lo, float hi)
{
    if (!(value >= lo))
        return lo;
    return value > hi ? hi : value;
}

// Moves p so that the picture point under pivot stays there when the zoom goes from old to new.
float Pivot(float p, float pivot, float oldZoom, float newZoom)
{
    // For p 0, pivot 100 and zoom 1 to 2: (50 - 100) * 2 + 0 = -100. The picture point under the
    // pivot stays (100 - (-100)) / 2 = 100.
    return ((pivot - p) / newZoom - (pivot - p) / oldZoom) * newZoom + p;
}

void ScaledMoved(Matrix4& m, float scale, float x, float y)
{
    m = Matrix4{};
    m.m[0] = m.m[5] = m.m[10] = scale;
    m.m[15] = 1.0f;
    m.m[12] = x;
    m.m[13] = y;
}

} // namespace

// What the camera limits of a level are made of.
struct CCameraArea {
    float width, height;                // the working screen
    float toolbarWidth, toolbarHeight;  // as the level reserves them
    float pictureWidth, pictureHeight;  // a side that is not above 0 counts as the free side
    float fit, max;
};

float CSceneCamera::GetFitZoomRatioX(float width, bool ignoreWidth) const
{
    const float free = m_view.GetData()->workingWidth - (ignoreWidth ? 0.0f : m_view.GetToolbarSize().x);
    // A working width of 1024, a toolbar of 124 and a picture width of 450 give 900 / 450 = 2.0.
    return width > 0.0f ? free / width : 1.0f;
}

float CSceneCamera::GetFitZoomRatioY(float height, bool ignoreHeight) const
{
    const float free = m_view.GetData()->workingHeight - (ignoreHeight ? 0.0f : m_view.GetToolbarSize().y);
    return height > 0.0f ? free / height : 1.0f;
}

float CSceneCamera::GetFitZoomRatio(float width, float height, bool ignoreHeight, bool ignoreWidth) const
{
    // Taking the larger ratio makes the picture cover both free sides, possibly overflowing one: X
    // 2.0 and Y 1.5 give 2.0.
    return std::max(GetFitZoomRatioX(width, ignoreWidth), GetFitZoomRatioY(height, ignoreHeight));
}

float CSceneCamera::MaxZoomOf(CGameLevel& level) const
{
    const float ratio = level.GetZoomRatio();
    // A level ratio of exactly 0 means the configured MAX_ZOOM_REF_RATIO applies.
    return ratio == 0.0f ? m_game.m_fMaxZoomRefRatio : ratio;
}

bool CSceneCamera::IsZoomLocked() const
{
    CGameLevel* level = m_view.GetCurrentLevel();
    return !level || level->GetCameraMode() != kCameraFree || MaxZoomOf(*level) == 1.0f;
}

CCameraArea CSceneCamera::AreaOf(CGameLevel& level) const
{
    const bool ignoreWidth = level.IsToolbarHidden();
    const bool ignoreHeight = level.IsToolbarHeightIgnored();
    const Vector2 toolbar = m_view.GetToolbarSize();
    CCameraArea area;
    area.width = m_view.GetData()->workingWidth;
    area.height = m_view.GetData()->workingHeight;
    area.toolbarWidth = ignoreWidth ? 0.0f : toolbar.x;
    area.toolbarHeight = ignoreHeight ? 0.0f : toolbar.y;
    area.pictureWidth = PictureSide(level.GetRefWidth(), area.width - area.toolbarWidth);
    area.pictureHeight = PictureSide(level.GetRefHeight(), area.height - area.toolbarHeight);
    area.fit = GetFitZoomRatio(level.GetRefWidth(), level.GetRefHeight(), ignoreHeight, ignoreWidth);
    area.max = MaxZoomOf(level);
    return area;
}

void CSceneCamera::Clamp(Vector3& position, float& zoom, float step, uint8_t toggle) const
{
    CGameLevel* level = m_view.GetCurrentLevel();
    if (!level)
        return;
    const CCameraArea area = AreaOf(*level);
    if (!(zoom > 0.0f))
        zoom = area.fit;
    // A level with the scene option set holds the camera at a fixed zoom and pinned corner, unless
    // an eased move is running.
    const bool held = level->IsSceneOptionSet() && !m_bMoving;
    const uint32_t mode = level->GetCameraMode();
    if (mode == kCameraFree && !held) {
        const float old = zoom;
        // With fit 1.0, max 2.0 and zoom 1.0, a step of 0.5 gives 1.5, while a step of -1.0 gives
        // 0.5, raised back to the fit. The toggle ignores the step and flips between max and fit.
        float wanted = old + step;
        if (toggle)
            wanted = old == area.max ? area.fit : area.max;
        zoom = wanted < area.fit ? area.fit : std::min(wanted, area.max);
        // The position pivots only when the zoom changed, so a step cut off at a limit leaves the
        // position alone.
        if (zoom != old) {
            const float pivotX = toggle ? area.width / 2.0f : m_view.GetData()->pointerX;
            const float pivotY = toggle ? area.height / 2.0f : m_view.GetData()->pointerY;
            position.x = Pivot(position.x, pivotX, old, zoom);
            position.y = Pivot(position.y, pivotY, old, zoom);
            position.z = Pivot(position.z, 0.0f, old, zoom);
        }
    } else {
        // Modes other than free ignore the step and the toggle: mode 2 keeps the max zoom and the
        // others keep the fit zoom.
        zoom = mode == kCameraMaxZoom ? area.max : area.fit;
    }
    if (level->IsDragEnabled() || held) {
        position.x = area.toolbarWidth;
        position.y = 0.0f;
        return;
    }
    // The x range runs between the slack and the toolbar edge, in whichever order they fall. With
    // width 1024, toolbar 124 and picture 450, zoom 2 gives slack 124, so x stays 124. At zoom 3
    // the slack is -326, so x may run from -326 to 124.
    const float slackX = area.width - area.pictureWidth * zoom;
    const float slackY = (area.height - area.toolbarHeight) - area.pictureHeight * zoom;
    position.x = Within(position.x, std::min(slackX, area.toolbarWidth), std::max(slackX, area.toolbarWidth));
    position.y = Within(position.y, std::min(slackY, 0.0f), std::max(slackY, 0.0f));
}

void CSceneCamera::UpdateViewMatrices()
{
    CGameLevel* level = m_view.GetCurrentLevel();
    const bool scene = m_view.GetState() >= kFirstSceneState && m_view.GetState() <= kLastSceneState && level;
    const float scaleX = m_view.GetData()->workingWidth * 0.0009765625f;
    const float scaleY = m_view.GetData()->workingHeight * 0.0013020834f;
    Matrix4& sceneView = m_game.m_matView[0];
    Matrix4& fittedView = m_game.m_matView[1];
    if (!scene) {
        // Outside the scene states, or with no level, all three matrices get the same unoffset
        // scale, the larger of the two screen factors.
        const float s = std::max(scaleX, scaleY);
        ScaledMoved(sceneView, s, 0.0f, 0.0f);
        fittedView = m_game.m_matOffsetView = sceneView;
        return;
    }
    const CCameraArea area = AreaOf(*level);
    // When the toolbar height is ignored and one screen factor is exactly 1.0, the fitted view
    // drops the toolbar offset.
    const bool unmoved = level->IsToolbarHeightIgnored() && (scaleX == 1.0f || scaleY == 1.0f);
    ScaledMoved(sceneView, m_fZoom, m_vPosition.x, m_vPosition.y);
    ScaledMoved(fittedView, area.fit, unmoved ? 0.0f : area.toolbarWidth, 0.0f);
    ScaledMoved(m_game.m_matOffsetView, area.fit, area.toolbarWidth, 0.0f);
}

void CSceneCamera::MoveTo(const Vector3& position, float zoom)
{
    // The y is stored negated, and a -1.0 zoom becomes the fit zoom in the clamp. Without a level
    // the target stays unclamped and no move starts.
    m_vTarget = {position.x, -position.y, position.z};
    m_fTargetZoom = zoom;
    m_fMoveTime = 0.0f;
    CGameLevel* level = m_view.GetCurrentLevel();
    if (!level)
        return;
    Clamp(m_vTarget, m_fTargetZoom, 0.0f, 0);
    const Vector3& t = m_vTarget;
    const bool differs =
        t.x != m_vPosition.x || t.y != m_vPosition.y || t.z != m_vPosition.z || m_fTargetZoom != m_fZoom;
    if (level->GetCameraMode() == kCameraFree && differs)
        m_bMoving = 1;
}

void CSceneCamera::MoveToMaxXMinY()
{
    // After MoveTo negates y, both coordinates are 65535, so the clamp sends them to the upper
    // ends of their ranges, unless the level pins the camera.
    MoveTo({kFarCorner, -kFarCorner, 0.0f}, -1.0f);
}

void CSceneCamera::MoveToMaxXMaxY()
{
    // Here y becomes -65535, and the clamp sends it to the lower end of its range.
    MoveTo({kFarCorner, kFarCorner, 0.0f}, -1.0f);
}

void CSceneCamera::Reset()
{
    // The next clamp turns these into the upper x end, the lower y end and the fit zoom. The z
    // coordinate and the toggle are left unchanged.
    m_vPosition.x = kFarCorner;
    m_vPosition.y = -kFarCorner;
    m_fZoom = -1.0f;
    m_fWheelStep = 0.0f;
}

void CSceneCamera::Snap()
{
    if (m_bMoving)
        return;
    Reset();
    // Reset has already cleared the wheel step, so only a pending toggle applies. From the fit
    // zoom it goes to the max zoom, pivoting on the screen centre.
    Clamp(m_vPosition, m_fZoom, m_fWheelStep, m_bZoomToggle);
    m_fWheelStep = 0.0f;
    m_bZoomToggle = 0;
    UpdateViewMatrices();
}

void CSceneCamera::StepMove()
{
    // With the default speed of 0.005 and a frame factor of 1, the move ends after 200 frame
    // units.
    m_fMoveTime += static_cast<float>(m_view.GetData()->frameFactor) * m_fAutoCenterSpeed;
    if (m_fMoveTime >= 1.0f) {
        // The last step lands exactly, whatever the rounding of the eased steps.
        m_fMoveTime = 1.0f;
        m_bMoving = 0;
        m_vPosition = m_vTarget;
        m_fZoom = m_fTargetZoom;
        return;
    }
    // Each step covers the share s of the remaining way, and s grows from 0 to 1 as the move time
    // does.
    const float s = std::sin(m_fMoveTime * kQuarterTurn);
    m_vPosition.x += (m_vTarget.x - m_vPosition.x) * s;
    m_vPosition.y += (m_vTarget.y - m_vPosition.y) * s;
    m_vPosition.z += (m_vTarget.z - m_vPosition.z) * s;
    m_fZoom += (m_fTargetZoom - m_fZoom) * s;
}

void CSceneCamera::Step(bool fadeOver, bool busy)
{
    // The eased step runs before the clamp, so the new position is held inside the picture in the
    // same frame.
    if (m_bMoving && !busy && fadeOver)
        StepMove();
    Clamp(m_vPosition, m_fZoom, m_fWheelStep, m_bZoomToggle);
    // The requests are cleared even when the clamp found no level, so they never carry over to a
    // later frame.
    m_fWheelStep = 0.0f;
    m_bZoomToggle = 0;
}

float CSceneCamera::GetSceneZoom() const
{
    // An unset zoom reports the fit zoom without clamping or storing it.
    if (m_fZoom > 0.0f)
        return m_fZoom;
    CGameLevel* level = m_view.GetCurrentLevel();
    return level ? GetFitZoomRatio(level->GetRefWidth(), level->GetRefHeight(), level->IsToolbarHeightIgnored(),
                                   level->IsToolbarHidden())
                 : 1.0f;
}

void CSceneCamera::DragBy(const Vector2& delta)
{
    // A drag is not bounded here; the next clamp brings the position back inside the picture.
    m_vPosition.x += delta.x;
    m_vPosition.y += delta.y;
}

void CSceneCamera::DropRequests()
{
    m_fWheelStep = 0.0f;
    m_bZoomToggle = 0;
}
