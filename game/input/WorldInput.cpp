/*
 * Takes each window message the world receives and either handles it here or passes it to the
 * host's recorder. Pointer messages have their coordinates clamped to the client area, scaled by
 * the world data's scale factors and turned by the camera's orientation. The new coordinates are
 * written back into lParam before recording and before the press, move or release reactions run.
 * Alt+Enter switches full screen through the menu once per key press, guarded by
 * m_bAltEnterHandled until a system key release or an Enter release clears it. In full screen,
 * activation changes restore or give up the display mode, and a posted WM_SETCURSOR then re-clips
 * the pointer.
 */
#include "game/input/WorldInput.h"

#include <cmath>

#include "engine3d/Camera.h"
#include "engine3d/Engine.h"
#include "game/GameData.h"
#include "game/GameStates.h"
#include "game/menus/MenuWorld.h"
#include "game/states/ScreenContext.h"
#include "platform/win32/Win32Window.h"
#include "world/ModuleRegistry.h"
#include "world/World.h"

// The window messages: activation, cursor, the full-screen switch, the developer keys and the
// pointer, scaled into the virtual screen before it reaches the recorder and the reactions.

namespace {

// Only the sign of the wheel delta is used, so each wheel message asks for one step of this size
// whatever its delta.
constexpr float kWheelStep = 0.05f;

// A client coordinate, read as signed and kept inside the client side (when known), in
// virtual-screen units.
float VirtualCoordinate(int value, uint16_t side, float scale)
{
    // Clamps to 0..side-1, then divides; a zero side skips the upper clamp, and a zero, negative
    // or NaN scale skips the division. Example: value 900, side 800, scale 2 gives 799, then
    // floor(399.5) = 399.
    if (value < 0)
        value = 0;
    if (side > 0 && value >= side)
        value = side - 1;
    if (!(scale > 0.0f))
        return static_cast<float>(value);
    return std::floor(static_cast<float>(value) / scale);
}

// True for a renderer whose device must be given up when the window loses the screen.
bool LosesDeviceWhenInactive(const CWorldData& data)
{
    const CModuleDescriptor* renderer = data.chosenModules[kModule3D].descriptor;
    if (!renderer)
        return false;
    // A match needs every bit of the family's code set in the renderer's code, not just one shared
    // bit.
    for (uint32_t pair : {kModuleCodeDX81, kModuleCodeDX9, kModuleCodeDX10, kModuleCodeDXMobile}) {
        if ((renderer->code & pair) == pair)
            return true;
    }
    return false;
}

} // namespace

Result CWorldInput::OnMessage(CWorldMessage* message)
{
    const CWorldData* data = m_parts.screens.flow.GetData();
    if (!message || !data)
        return RES_FAIL;
    // Cases that return skip the recording at the end; WM_KEYUP and unlisted messages fall through
    // to it.
    switch (message->message) {
    case WM_SYSKEYDOWN:
        OnSystemKeyDown(message->wParam, message->lParam);
        return RES_OK;
    case WM_SYSKEYUP:
        // Releasing the system key arms Alt+Enter again; this message is not recorded.
        m_bAltEnterHandled = 0;
        return RES_OK;
    case WM_DESTROY:
        // A window destroyed other than by a switch of modes ends the run.
        if (!data->recreating)
            PostQuitMessage(0);
        return RES_OK;
    case WM_ACTIVATE:
        return OnActivate(message->window, message->wParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // Focus messages are neither handled nor recorded.
        return RES_FAIL;
    case WM_CANCELMODE:
        if (data->fullscreen)
            ShowWindow(message->window, SW_MINIMIZE);
        return RES_OK;
    case WM_SETCURSOR:
        // The clip is applied again on every cursor message, so a switch to full screen or back
        // takes effect on the next one.
        ClipPointer(message->window);
        return RES_OK;
    case WM_KEYDOWN:
        if (m_parts.screens.game.m_bDebugKeys)
            OnDeveloperKey(message->wParam);
        return RES_OK;
    case WM_KEYUP:
        // Enter let go after Alt arrives as a plain key release; the next Alt+Enter must switch.
        if (message->wParam == static_cast<WPARAM>(VK_RETURN))
            m_bAltEnterHandled = 0;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        OnPointerMessage(*message);
        return RES_OK;
    case WM_RBUTTONDOWN:
        if (!m_bIgnoreMouse)
            m_host.RecordMessage(*message);
        return RES_OK;
    case WM_MOUSEWHEEL:
        if (!m_bIgnoreMouse) {
            m_host.RecordMessage(*message);
            // A zero delta counts as a step out.
            OnMouseWheel(GET_WHEEL_DELTA_WPARAM(message->wParam) > 0 ? kWheelStep : -kWheelStep);
        }
        return RES_OK;
    default:
        break;
    }
    m_host.RecordMessage(*message);
    return RES_OK;
}

void CWorldInput::OnPointerMessage(CWorldMessage& message)
{
    // While input is dropped, a left press still clears m_bPressTaken, so the release that follows
    // once input resumes makes no click or drag.
    if (m_bIgnoreMouse) {
        if (message.message == WM_LBUTTONDOWN)
            m_bPressTaken = 0;
        return;
    }
    const Vector2 point = VirtualPointer(message.lParam);
    // The recorder gets the virtual coordinates, written back in place of the client ones.
    message.lParam = MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y));
    m_host.RecordMessage(message);
    if (message.message == WM_MOUSEMOVE)
        IgnoreResult(OnMouseMove(point.x, point.y, 0.0f));
    else if (message.message == WM_LBUTTONDOWN)
        IgnoreResult(OnMouseLeftDown(point.x, point.y, 0.0f));
    else
        IgnoreResult(OnMouseLeftUp(point.x, point.y, 0.0f));
}

Vector2 CWorldInput::VirtualPointer(LPARAM lParam) const
{
    const CWorldData& data = *m_parts.screens.flow.GetData();
    const float x = VirtualCoordinate(GET_X_LPARAM(lParam), data.workingWidth, data.scaleX);
    const float y = VirtualCoordinate(GET_Y_LPARAM(lParam), data.workingHeight, data.scaleY);
    const float w = data.configuredWidth;
    const float h = data.configuredHeight;
    const C3DEngine* engine = m_parts.engine.get();
    const C3DCamera* camera = engine ? engine->GetCamera() : nullptr;
    // Without an engine or camera the point stays unturned. Example with configured width 800: x
    // 100, y 50 under a quarter right turn gives (50, 700).
    switch (camera ? camera->GetOrientation() : kOrientationNormal) {
    case kOrientationHalfTurn:
        return {w - x, h - y};
    case kOrientationQuarterRight:
        return {y, w - x};
    case kOrientationQuarterLeft:
        return {h - y, x};
    default:
        return {x, y};
    }
}

void CWorldInput::OnSystemKeyDown(WPARAM key, LPARAM flags)
{
    // Only Enter with bit 0 of lParam set reaches the switch; other system keys are left alone.
    if (key != static_cast<WPARAM>(VK_RETURN) || !(flags & 1))
        return;
    const uint8_t fullscreen = m_parts.screens.flow.GetData()->fullscreen;
    // A held Alt+Enter repeats WM_SYSKEYDOWN; the flag lets only the first one toggle the mode,
    // and a failed switch ends the run. The flag is set even when the toggle is skipped.
    if (!m_bAltEnterHandled && Failed(m_parts.menu.ToggleFullscreen(fullscreen ? 0 : 1)))
        PostQuitMessage(0);
    m_bAltEnterHandled = 1;
}

Result CWorldInput::OnActivate(HWND window, WPARAM state)
{
    const CWorldData& data = *m_parts.screens.flow.GetData();
    // Windowed mode, or a window being re-created for a mode switch, needs no display change.
    if (!data.fullscreen || data.recreating)
        return RES_OK;
    Result result = RES_OK;
    // With the low bit set, the configured size and color depth are restored and the window covers
    // the whole screen.
    if (state & 1) {
        DEVMODEW mode{};
        mode.dmSize = sizeof(mode);
        mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
        mode.dmPelsWidth = data.configuredWidth;
        mode.dmPelsHeight = data.configuredHeight;
        mode.dmBitsPerPel = data.colorDepth;
        ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN);
        ShowWindow(window, SW_RESTORE);
        SetWindowPos(window, HWND_TOP, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), 0);
    } else {
        // A failed device step is reported, but the desktop is given back all the same.
        C3DEngine* engine = m_parts.engine.get();
        if (LosesDeviceWhenInactive(data) && engine && Failed(engine->Uninit(1)))
            result = RES_FAIL;
        ChangeDisplaySettingsW(nullptr, 0);
        ShowWindow(window, SW_MINIMIZE);
    }
    // Posted rather than handled here, so the clip is redone after the window has been restored or
    // minimized.
    PostMessageW(window, WM_SETCURSOR, 0, 0);
    return result;
}

void CWorldInput::ClipPointer(HWND window)
{
    RECT area{};
    // Outside full screen, or when the window rectangle cannot be read, the pointer is freed.
    if (m_parts.screens.flow.GetData()->fullscreen && GetWindowRect(window, &area))
        ClipCursor(&area);
    else
        ClipCursor(nullptr);
    // Runs on each call, so the cursor's display count rises with every WM_SETCURSOR.
    ShowCursor(TRUE);
}
