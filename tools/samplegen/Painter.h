#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/samplegen/Canvas.h"

// Closed contours of x, y pairs, filled together by the even-odd rule.
using CShape = std::vector<std::vector<float>>;

// Shapes in a local frame: y down, units of one pixel before the frame's scale.
std::vector<float> Ellipse(float x, float y, float rx, float ry, int points = 32);
std::vector<float> Rect(float left, float top, float right, float bottom);
std::vector<float> RoundRect(float left, float top, float right, float bottom, float radius);
// The band of a width along a polyline, as one outline (for gentle bends).
std::vector<float> Stroke(const std::vector<float>& line, float width);
// An ellipse with an elliptic hole.
CShape Ring(float x, float y, float rx, float ry, float width);

// The study's light: daylight from its window and the desk lamp's glow, so that a thing is
// brighter near them and on its side that faces the window.
float RoomLight(float x, float y);

// Paints shapes, placed by a frame (position, turn, scale), lit by the room's light, into the
// layers a pass asks for: the picture (with shadows), or one findable thing's body and shadow
// and the coverage of everything drawn over it.
class CPainter {
public:
    enum class Pass { Picture, Thing };

    // Picture: everything but the findable things onto picture. Thing: findable number thing
    // onto body and shadow, then what lies over it onto cover.
    CPainter(Pass pass, int thing, CCanvas& picture, CCanvas& body, CCanvas& shadow, CCanvas& cover);

    // Places the frame: shapes given after it are turned by angle (radians, counter-clockwise on
    // screen), scaled and moved to (x, y).
    void At(float x, float y, float angle = 0.0f, float scale = 1.0f);
    // A lit fill: relief is how much brighter the side towards the window is than the far side.
    void Fill(const CShape& shape, CRgba colour, float relief = 0.3f);
    void Fill(const std::vector<float>& outline, CRgba colour, float relief = 0.3f) { Fill(CShape{outline}, colour, relief); }
    // A fill whose colour runs from one to the other across the shape, top to bottom, lit.
    void FillGradient(const CShape& shape, CRgba top, CRgba bottom);
    // A soft dark shadow of the shape, moved away from the window by distance.
    void Shadow(const CShape& shape, float distance, uint8_t alpha = 90);

    // Findable thing number thing: drawn only in its own pass, where everything drawn after it
    // covers it.
    void Findable(int thing, const std::function<void()>& draw);

private:
    using Paint = CCanvas::Paint;
    // The shape placed and filled on the pass's target by the paint made for its box.
    void FillPlaced(const CShape& shape, const std::function<Paint(const CBox&)>& paintIn);
    CShape Placed(const CShape& shape) const;
    CCanvas* Target();
    // The findable thing's box grows with what it draws; what covers it is drawn only there.
    void Note(const CCanvas* target, const CBox& box);
    const CBox* Clip(const CCanvas* target) const;

    Pass m_pass;
    int m_thing;
    int m_drawing = -1;  // the findable thing being drawn
    bool m_thingDrawn = false;
    CCanvas& m_picture;
    CCanvas& m_body;
    CCanvas& m_shadow;
    CCanvas& m_cover;
    CBox m_thingBox{1e9f, 1e9f, -1e9f, -1e9f};
    float m_x = 0.0f, m_y = 0.0f, m_cos = 1.0f, m_sin = 0.0f, m_scale = 1.0f;
};
