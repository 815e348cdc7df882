/*
 * Builds outlines of shapes and fills them, lit by the study's light, into the canvases one pass
 * keeps. Shape helpers return flat x, y lists in a local frame. At sets a frame, Placed maps
 * points through it, and FillPlaced asks Target which canvas the pass and findable state pick,
 * doing nothing when there is none. Findable brackets one thing's drawing: in a thing pass that
 * thing's fills grow a box, and later fills go to the cover canvas clipped to it.
 */
#include "tools/samplegen/Painter.h"

#include <algorithm>
#include <cmath>

namespace {

// The window's middle, where the daylight comes from, and the desk lamp.
constexpr float kWindowX = 530.0f, kWindowY = 190.0f;
constexpr float kLampX = 872.0f, kLampY = 440.0f;
constexpr float kShadowSoftness = 3.0f;

CBox Union(const CBox& a, const CBox& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

CBox ShapeBox(const CShape& shape)
{
    // Starts inverted so the first contour's box replaces it; a shape with no contours keeps this
    // inverted box.
    CBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const std::vector<float>& xy : shape)
        box = Union(box, BoundingBox(xy));
    return box;
}

} // namespace

// Points run counter-clockwise on screen from the rightmost one, since y falls with the sine: with
// 4 points they are (x+rx, y), (x, y-ry), (x-rx, y), (x, y+ry).
std::vector<float> Ellipse(float x, float y, float rx, float ry, int points)
{
    std::vector<float> xy;
    for (int i = 0; i < points; ++i) {
        const float a = 2.0f * kPi * i / points;
        xy.push_back(x + rx * std::cos(a));
        xy.push_back(y - ry * std::sin(a));
    }
    return xy;
}

std::vector<float> Rect(float left, float top, float right, float bottom)
{
    return {left, top, right, top, right, bottom, left, bottom};
}

std::vector<float> RoundRect(float left, float top, float right, float bottom, float radius)
{
    std::vector<float> xy;
    const float corners[4][3] = {{right - radius, top + radius, 0.0f},
                                 {left + radius, top + radius, 0.5f * kPi},
                                 {left + radius, bottom - radius, kPi},
                                 {right - radius, bottom - radius, 1.5f * kPi}};
    for (const auto& corner : corners) {
        // Five points per corner span a quarter turn in steps of π/8, so the outline has 20
        // points; the straight sides join one arc's last point to the next arc's first.
        for (int i = 0; i <= 4; ++i) {
            const float a = corner[2] + 0.125f * kPi * i;
            xy.push_back(corner[0] + radius * std::cos(a));
            xy.push_back(corner[1] - radius * std::sin(a));
        }
    }
    return xy;
}

// Each point is offset by half the width along the normal of the chord from its previous to its
// next point, or its own at the ends. The right side is prepended, so it runs back and closes the
// band. Line (0,0),(10,0) with width 4 gives (0,2),(10,2),(10,-2),(0,-2).
std::vector<float> Stroke(const std::vector<float>& line, float width)
{
    const size_t count = line.size() / 2;
    std::vector<float> left, right;
    for (size_t i = 0; i < count; ++i) {
        const size_t a = i == 0 ? 0 : i - 1, b = i + 1 == count ? i : i + 1;
        const float dx = line[2 * b] - line[2 * a], dy = line[2 * b + 1] - line[2 * a + 1];
        const float length = std::max(std::hypot(dx, dy), 1e-4f);
        const float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
        left.insert(left.end(), {line[2 * i] + nx, line[2 * i + 1] + ny});
        right.insert(right.begin(), {line[2 * i] - nx, line[2 * i + 1] - ny});
    }
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

CShape Ring(float x, float y, float rx, float ry, float width)
{
    return {Ellipse(x, y, rx, ry), Ellipse(x, y, rx - width, ry - width)};
}

// Far from both lights it tends to 0.5; at the lamp it is about 0.5 + 0.32 + 0.35 = 1.17.
float RoomLight(float x, float y)
{
    const float window = (x - kWindowX) * (x - kWindowX) + (y - kWindowY) * (y - kWindowY);
    const float lamp = (x - kLampX) * (x - kLampX) + (y - kLampY) * (y - kLampY);
    return 0.5f + 0.6f * std::exp(-window / (2.0f * 380.0f * 380.0f)) + 0.35f * std::exp(-lamp / (2.0f * 110.0f * 110.0f));
}

CPainter::CPainter(Pass pass, int thing, CCanvas& picture, CCanvas& body, CCanvas& shadow, CCanvas& cover)
    : m_pass(pass), m_thing(thing), m_picture(picture), m_body(body), m_shadow(shadow), m_cover(cover)
{
}

void CPainter::At(float x, float y, float angle, float scale)
{
    m_x = x;
    m_y = y;
    m_cos = std::cos(angle);
    m_sin = std::sin(angle);
    m_scale = scale;
}

// Scale comes before the turn, and positive angles turn counter-clockwise on screen: local (1, 0)
// at a quarter turn and scale 1 lands at (m_x, m_y - 1).
CShape CPainter::Placed(const CShape& shape) const
{
    CShape placed = shape;
    for (std::vector<float>& xy : placed) {
        for (size_t i = 0; i + 1 < xy.size(); i += 2) {
            const float lx = xy[i] * m_scale, ly = xy[i + 1] * m_scale;
            xy[i] = m_x + lx * m_cos + ly * m_sin;
            xy[i + 1] = m_y - lx * m_sin + ly * m_cos;
        }
    }
    return placed;
}

// In a thing pass other findables are dropped. Non-findable drawing reaches the cover only after
// the chosen thing is drawn, so what lies under it draws nowhere.
CCanvas* CPainter::Target()
{
    if (m_pass == Pass::Picture)
        return m_drawing >= 0 ? nullptr : &m_picture;
    if (m_drawing >= 0)
        return m_drawing == m_thing ? &m_body : nullptr;
    return m_thingDrawn ? &m_cover : nullptr;
}

void CPainter::FillPlaced(const CShape& shape, const std::function<Paint(const CBox&)>& paintIn)
{
    CCanvas* target = Target();
    if (!target)
        return;
    const CShape placed = Placed(shape);
    const CBox box = ShapeBox(placed);
    // Noting before filling lets body fills grow the box that later cover fills are clipped to.
    Note(target, box);
    target->FillContours(placed, paintIn(box), Clip(target));
}

void CPainter::Fill(const CShape& shape, CRgba colour, float relief)
{
    FillPlaced(shape, [=](const CBox& box) -> Paint {
        const float cx = (box.left + box.right) * 0.5f, cy = (box.top + box.bottom) * 0.5f;
        const float extent = std::max({box.right - box.left, box.bottom - box.top, 1.0f}) * 0.5f;
        // The direction from the shape towards the window, across which its relief runs.
        const float tx = kWindowX - cx, ty = kWindowY - cy, towards = std::max(std::hypot(tx, ty), 1.0f);
        const float lx = tx / towards, ly = ty / towards;
        return [=](float x, float y) {
            // side runs from -1 on the far edge to 1 on the near one, so relief 0.3 scales the
            // light from 0.85 to 1.15.
            const float side = ((x - cx) * lx + (y - cy) * ly) / extent;
            return Shade(colour, RoomLight(x, y) * (1.0f + relief * 0.5f * std::clamp(side, -1.0f, 1.0f)));
        };
    });
}

void CPainter::FillGradient(const CShape& shape, CRgba top, CRgba bottom)
{
    FillPlaced(shape, [=](const CBox& box) -> Paint {
        const float height = std::max(box.bottom - box.top, 1.0f);
        return [=](float x, float y) {
            return Shade(Mix(top, bottom, std::clamp((y - box.top) / height, 0.0f, 1.0f)), RoomLight(x, y));
        };
    });
}

void CPainter::Shadow(const CShape& shape, float distance, uint8_t alpha)
{
    // In a thing pass only the chosen findable casts a shadow, and it goes onto the shadow canvas.
    CCanvas* target = m_pass == Pass::Picture ? Target() : (m_drawing >= 0 && m_drawing == m_thing ? &m_shadow : nullptr);
    if (!target)
        return;
    CShape placed = Placed(shape);
    const CBox box = ShapeBox(placed);
    const float cx = (box.left + box.right) * 0.5f, cy = (box.top + box.bottom) * 0.5f;
    const float away = std::max(std::hypot(cx - kWindowX, cy - kWindowY), 1.0f);
    // Centre (530, 590) with distance 10 gives away 400, dx 0 and dy 10 + 5 = 15.
    const float dx = (cx - kWindowX) / away * distance, dy = (cy - kWindowY) / away * distance + distance * 0.5f;
    // A few offset copies of low alpha make the edge soft.
    for (int layer = 0; layer < 3; ++layer) {
        // Spreads are -3, 0 and 3 pixels, and each layer is drawn at a third of alpha (30 of the
        // default 90).
        const float spread = kShadowSoftness * (layer - 1);
        CShape moved = placed;
        for (std::vector<float>& xy : moved) {
            for (size_t i = 0; i + 1 < xy.size(); i += 2) {
                xy[i] += dx + spread * 0.5f;
                xy[i + 1] += dy + spread;
            }
        }
        Note(target, ShapeBox(moved));
        target->FillContours(moved, [alpha](float, float) { return CRgba{20, 12, 6, static_cast<uint8_t>(alpha / 3)}; });
    }
}

void CPainter::Note(const CCanvas* target, const CBox& box)
{
    if (target == &m_body || target == &m_shadow)
        m_thingBox = Union(m_thingBox, box);
}

const CBox* CPainter::Clip(const CCanvas* target) const
{
    return target == &m_cover ? &m_thingBox : nullptr;
}

// -1 means no findable is being drawn. Once the chosen thing is drawn, m_thingDrawn stays set for
// all later drawing.
void CPainter::Findable(int thing, const std::function<void()>& draw)
{
    m_drawing = thing;
    draw();
    m_drawing = -1;
    m_thingDrawn = m_thingDrawn || thing == m_thing;
}
