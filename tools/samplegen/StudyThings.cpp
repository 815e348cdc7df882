/*
 * Draws each of the study's twelve findable things in its own local frame around its middle, and
 * keeps the table that places them in the room. StudyThings builds that table once, on its first
 * call. DrawStudyThing looks up entry n, sets the painter's frame from the entry's place, turn and
 * scale with At, and only then runs the entry's draw function inside Findable under the index n.
 * Every shape the draw function fills therefore belongs to thing n. The draw functions share only
 * the colour constants and Line, and each fills its shapes in order, with details after the body
 * they sit on.
 */
#include "tools/samplegen/StudyThings.h"

#include <cmath>

// The study's findable things, each drawn around its own middle at the painter's frame.

namespace {

constexpr CRgba kDarkBrass{112, 84, 36, 255};
constexpr CRgba kSteel{168, 172, 176, 255};
// Unlike the other colours its fourth component is below 255; Spectacles and Magnifier use it for
// their lenses.
constexpr CRgba kGlass{196, 214, 222, 96};

// A polyline through points of a function of t in [0, 1].
template <typename Curve>
std::vector<float> Line(Curve curve, int points)
{
    std::vector<float> xy;
    // i runs from 0 to points inclusive, so points segments give points + 1 vertices, and t hits
    // both 0 and 1. With points 24, t steps by 1/24. points must be above 0, or t comes from a
    // division by zero.
    for (int i = 0; i <= points; ++i) {
        const auto [x, y] = curve(static_cast<float>(i) / points);
        // The vertices are flat x, y pairs, the layout every shape in this file is built from.
        xy.insert(xy.end(), {x, y});
    }
    return xy;
}

// A stout key: a broad bow whose small hole shows the dark behind it, a thick shaft, a deep bit.
void Key(CPainter& p)
{
    // A single shadow covers both the bow and the whole span of shaft and bit, from x -12 to 31
    // and y -5 to 15.
    p.Shadow({Ellipse(-22, 0, 13, 13), Rect(-12, -5, 31, 15)}, 3);
    p.Fill(Ellipse(-22, 0, 13, 13), kBrass);
    // The hole sits 2 pixels left of the bow's centre, in a dark brown, over the brass bow.
    p.Fill(Ellipse(-24, 0, 4, 4, 12), {46, 32, 22, 255}, 0.0f);
    p.Fill(Ring(-22, 0, 13, 13, 2), kDarkBrass, 0.1f);
    p.Fill(Rect(-11, -5, 31, 5), kBrass);
    // This is the collar at the shaft's root. It is 2 pixels taller than the shaft on each side.
    p.Fill(Rect(-12, -7, -7, 7), kDarkBrass);
    // The two rects are the bit's teeth: x 17 to 23 reaching down to y 15, and x 25 to 31 reaching
    // only to y 11.
    p.Fill(CShape{Rect(17, 5, 23, 15), Rect(25, 5, 31, 11)}, kBrass);
    // This stroke runs along the shaft's upper half, at y -2.5 inside a shaft that spans y -5 to
    // 5.
    p.Fill(Stroke({-6, -2.5f, 29, -2.5f}, 1.6f), Shade(kBrass, 1.3f), 0.0f);
}

void Feather(CPainter& p)
{
    // x runs from -46 to 46 with t, and y bows toward negative y by up to 7 pixels at t = 0.5.
    auto spine = [](float t) { return std::pair{-46.0f + 92.0f * t, -7.0f * std::sin(kPi * t)}; };
    std::vector<float> vane;
    // The upper edge from the quill to the tip, with two notches, then the lower edge back.
    for (int i = 0; i <= 40; ++i) {
        // t covers only 0.18 to 1, so the first 18% of the spine is left bare as the quill.
        const float t = 0.18f + 0.82f * i / 40.0f;
        const auto [x, y] = spine(t);
        // The width is 12 times sin(pi·u) to the power 0.6, where u = (t − 0.18) / 0.82 runs from
        // 0 to 1. The width is therefore zero at both ends, and the vane meets the spine at the
        // quill and at the tip. Within 0.03 of t 0.42, or within 0.025 of t 0.68, the width drops
        // to 45%, which makes the two notches.
        const float notch = std::fabs(t - 0.42f) < 0.03f || std::fabs(t - 0.68f) < 0.025f ? 0.45f : 1.0f;
        vane.insert(vane.end(), {x, y - 12.0f * std::pow(std::sin(kPi * (t - 0.18f) / 0.82f), 0.6f) * notch});
    }
    // The lower edge walks back from the tip, so the 82 points form one closed outline. It is
    // narrower, at most 8, and has its single notch near t 0.55.
    for (int i = 40; i >= 0; --i) {
        const float t = 0.18f + 0.82f * i / 40.0f;
        const auto [x, y] = spine(t);
        const float notch = std::fabs(t - 0.55f) < 0.03f ? 0.4f : 1.0f;
        vane.insert(vane.end(), {x, y + 8.0f * std::pow(std::sin(kPi * (t - 0.18f) / 0.82f), 0.7f) * notch});
    }
    p.Shadow({vane}, 3, 70);
    p.Fill(vane, {212, 206, 194, 255}, 0.4f);
    for (int barb = 0; barb < 12; ++barb) {
        // The twelve barbs sit at t 0.24, 0.30 and so on up to 0.90. Each is a pair of short
        // strokes, one slanting up-right and one down-right.
        const float t = 0.24f + 0.06f * barb;
        const auto [x, y] = spine(t);
        p.Fill(Stroke({x, y, x + 6.0f, y - 8.5f}, 0.8f), {150, 144, 136, 255}, 0.0f);
        p.Fill(Stroke({x, y, x + 5.0f, y + 6.0f}, 0.8f), {150, 144, 136, 255}, 0.0f);
    }
    p.Fill(Stroke(Line(spine, 24), 1.8f), {120, 110, 96, 255}, 0.0f);
    // The quill is the spine's first 22% (t scaled by 0.22). It is drawn wider and paler over the
    // bare start left before t 0.18.
    p.Fill(Stroke(Line([&](float t) { return spine(t * 0.22f); }, 6), 2.6f), {228, 220, 196, 255}, 0.0f);
}

void Teacup(CPainter& p)
{
    constexpr CRgba porcelain{234, 228, 212, 255};
    std::vector<float> bowl;
    // This top edge runs left to right. y goes from -12 at x ±17 to -8 at x 0, the lower half of
    // the rim ellipse filled later.
    for (int i = 0; i <= 24; ++i) {
        const float x = -17.0f + 34.0f * i / 24.0f;
        bowl.insert(bowl.end(), {x, -12.0f + 4.0f * std::sqrt(std::max(0.0f, 1.0f - x * x / 289.0f))});
    }
    for (int i = 24; i >= 0; --i) {
        const float x = -17.0f + 34.0f * i / 24.0f;
        // On the way back, x is pulled in by 0.62 + 0.38·|x|/17, so the sides taper toward the
        // foot. y is capped at 9, which flattens the bottom. At x 0 the uncapped y would be 12; at
        // x ±17 it is about -7.4.
        bowl.insert(bowl.end(), {x * (0.62f + 0.38f * std::fabs(x) / 17.0f), std::min(-12.0f + 24.0f * std::sqrt(std::max(0.0f, 1.0f - x * x / 300.0f)), 9.0f)});
    }
    p.Shadow({Ellipse(0, 13, 27, 7)}, 3);
    p.Fill(Ellipse(0, 13, 27, 7), porcelain);
    p.Fill(Ring(0, 12, 18, 4, 1.5f), Shade(porcelain, 0.8f), 0.0f);
    // The handle ring is filled before the bowl, so the bowl covers its left half.
    p.Fill(Ring(19, -3, 8, 8, 2.8f), porcelain);
    p.Fill(bowl, porcelain, 0.5f);
    p.Fill(Stroke({-15.5f, -5, -8, -3.5f, 0, -3, 8, -3.5f, 15.5f, -5}, 2.4f), {72, 92, 150, 255}, 0.0f);
    p.Fill(Ellipse(0, -12, 17, 4), Shade(porcelain, 0.9f), 0.0f);
    // The tea is a smaller, thinner ellipse just inside the rim ellipse filled before it.
    p.Fill(Ellipse(0, -11.5f, 14.5f, 2.8f), {104, 60, 30, 255}, 0.0f);
}

void Scissors(CPainter& p)
{
    constexpr CRgba handle{128, 34, 34, 255};
    // Each blade is a four-point outline from the pivot area at x -4 out to its tip at x 38. The
    // upper blade lies toward negative y.
    const std::vector<float> upper = {-4, 2, 10, -4.5f, 38, -3, 10, 1};
    const std::vector<float> lower = {-4, -2, 10, 4.5f, 38, 3, 10, -1};
    p.Shadow({Ellipse(-22, -10, 10, 8), Ellipse(-22, 10, 10, 8), Rect(-12, -4, 36, 4)}, 3);
    // The lower blade and its handle come first, so the upper blade and its handle lie over them.
    p.Fill(lower, kSteel, 0.5f);
    p.Fill(Stroke({-14, 9, -4, 1}, 4.5f), handle);
    p.Fill(Ring(-22, 10, 10, 8, 3.2f), handle);
    p.Fill(upper, Shade(kSteel, 1.1f), 0.5f);
    p.Fill(Stroke({-14, -9, -4, -1}, 4.5f), handle);
    p.Fill(Ring(-22, -10, 10, 8, 3.2f), handle);
    p.Fill(Ellipse(0, 0, 2.6f, 2.6f, 12), {70, 70, 74, 255}, 0.0f);
}

void Spectacles(CPainter& p)
{
    constexpr CRgba wire{164, 124, 52, 255};
    p.Shadow({Ellipse(-15, 0, 12, 10), Ellipse(15, 0, 12, 10)}, 2, 50);
    // The lenses, 11 by 9, are smaller than the rims, 12 by 10, so the rings cover their edges.
    p.Fill(Ellipse(-15, 0, 11, 9), kGlass, 0.0f);
    p.Fill(Ellipse(15, 0, 11, 9), kGlass, 0.0f);
    // The temple wire is filled before the rims, so the rims lie over it.
    p.Fill(Stroke({-26, -3, -8, -6, 10, -7, 27, -5}, 1.6f), Shade(wire, 0.8f), 0.0f);
    p.Fill(Ring(-15, 0, 12, 10, 2.2f), wire);
    p.Fill(Ring(15, 0, 12, 10, 2.2f), wire);
    p.Fill(Stroke({-4, -2, -2, -4.5f, 2, -4.5f, 4, -2}, 2.0f), wire, 0.0f);
    p.Fill(Stroke({-19, -5, -14, -6.5f}, 1.4f), {255, 255, 255, 160}, 0.0f);
}

void PocketWatch(CPainter& p)
{
    for (int link = 0; link < 9; ++link) {
        // Nine links, with t in eighths from 0 to 1, run from (-5, -24) to (-35, -8). Their y
        // follows t², so the chain curves. They are filled first, so everything after lies over
        // them.
        const float t = link / 8.0f;
        p.Fill(Ring(-5.0f - 30.0f * t, -24.0f + 16.0f * t * t, 3.2f, 2.2f, 1.1f), kDarkBrass, 0.0f);
    }
    p.Shadow({Ellipse(0, 0, 16, 16)}, 3);
    // The bow at y -23 joins the case through the stem rect, which spans y -20 to -15.
    p.Fill(Ring(0, -23, 4, 4, 1.6f), kBrass);
    p.Fill(Rect(-2.5f, -20, 2.5f, -15), kBrass);
    p.Fill(Ellipse(0, 0, 16, 16), kBrass, 0.5f);
    p.Fill(Ellipse(0, 0, 12.5f, 12.5f), {236, 228, 206, 255}, 0.2f);
    for (int tick = 0; tick < 12; ++tick) {
        // The ticks are 30 degrees (pi/6) apart, starting on +x. Ticks 0, 3, 6 and 9 are the
        // quarter marks and get the wider 1.4 stroke.
        const float a = tick * kPi / 6.0f, c = std::cos(a), s = std::sin(a);
        p.Fill(Stroke({10.5f * c, 10.5f * s, 8.5f * c, 8.5f * s}, tick % 3 ? 0.8f : 1.4f), {60, 50, 40, 255}, 0.0f);
    }
    // The long hand points to negative y, toward the bow. The short hand points right and slightly
    // down.
    p.Fill(Stroke({0, 0, 0, -8}, 1.2f), {40, 32, 26, 255}, 0.0f);
    p.Fill(Stroke({0, 0, 5.5f, 2}, 1.4f), {40, 32, 26, 255}, 0.0f);
}

void Magnifier(CPainter& p)
{
    p.Shadow({Ellipse(0, 0, 19, 19), Rect(18, -4, 54, 4)}, 3);
    p.Fill(RoundRect(24, -4.5f, 55, 4.5f, 4), {96, 54, 30, 255});
    // The ferrule spans x 17 to 25 and joins the handle, which starts at 24, to the rim ring of
    // radius 19.
    p.Fill(Rect(17, -3.5f, 25, 3.5f), kDarkBrass);
    p.Fill(Ellipse(0, 0, 16, 16), kGlass, 0.0f);
    p.Fill(Ring(0, 0, 19, 19, 3.6f), kBrass);
    p.Fill(Stroke({-10, -7, -6, -11, -1, -13}, 1.8f), {255, 255, 255, 170}, 0.0f);
}

void Horseshoe(CPainter& p)
{
    std::vector<float> shoe;
    // The arc covers 1.44 pi from -0.22 pi to 1.22 pi. Because y = -23·sin a, the gap lies around
    // 1.5 pi, at positive y, so the open end points down.
    constexpr float from = -0.22f * kPi, to = 1.22f * kPi;
    for (int i = 0; i <= 30; ++i) {
        const float a = from + (to - from) * i / 30.0f;
        shoe.insert(shoe.end(), {21.0f * std::cos(a), -23.0f * std::sin(a)});
    }
    // The inner edge, at 12 by 14, walks back over the same angles, closing a band with the outer
    // edge at 21 by 23.
    for (int i = 30; i >= 0; --i) {
        const float a = from + (to - from) * i / 30.0f;
        shoe.insert(shoe.end(), {12.0f * std::cos(a), -14.0f * std::sin(a)});
    }
    p.Shadow({shoe}, 3);
    p.Fill(shoe, {118, 106, 96, 255}, 0.5f);
    for (int hole = 0; hole < 6; ++hole) {
        // k runs 0, 1, 2, then 4, 5, 6, skipping 3. Each hole sits at -0.05 pi + k·0.16 pi, so no
        // nail lands at 0.43 pi, next to the crown at 0.5 pi. The holes lie on the band's midline,
        // 16.5 by 18.5.
        const float a = -0.05f * kPi + (hole < 3 ? hole : hole + 1) * 0.16f * kPi;
        p.Fill(Ellipse(16.5f * std::cos(a), -18.5f * std::sin(a), 1.6f, 1.6f, 10), {40, 34, 30, 255}, 0.0f);
    }
}

void Mouse(CPainter& p)
{
    constexpr CRgba fur{132, 124, 118, 255};
    constexpr CRgba pink{196, 140, 136, 255};
    p.Shadow({Ellipse(0, 0, 17, 10)}, 3);
    // The tail is an 11-point curve from (15, 4) to (37, -10). It is filled before the body, so it
    // seems to start under it.
    p.Fill(Stroke(Line([](float t) { return std::pair{15.0f + 22.0f * t, 4.0f - 14.0f * t * t}; }, 10), 2.2f), pink, 0.0f);
    p.Fill(Ellipse(0, 0, 17, 10), fur, 0.5f);
    // This triangle is the snout, ending in the nose tip at x -31. The nose dot at (-30.5, 2) is
    // filled over it last.
    p.Fill({-8, -8, -31, 2, -8, 8}, fur, 0.5f);
    p.Fill(Ellipse(-12, -10, 6, 6, 16), fur);
    p.Fill(Ellipse(-12, -10, 3.6f, 3.6f, 16), pink, 0.0f);
    p.Fill(Ellipse(-21, -1.5f, 1.7f, 1.7f, 10), {20, 16, 14, 255}, 0.0f);
    p.Fill(Ellipse(-30.5f, 2, 1.8f, 1.8f, 10), pink, 0.0f);
}

void Apple(CPainter& p)
{
    std::vector<float> apple;
    for (int i = 0; i < 40; ++i) {
        const float a = 2.0f * kPi * i / 40.0f;
        // Multiplying by 1 + 0.06·sin a widens the upper half, where sin a > 0 gives negative y.
        const float x = 15.0f * std::cos(a) * (1.0f + 0.06f * std::sin(a));
        float y = -13.0f * std::sin(a);
        // Only the upper half gets this dip. Points near x 0 move down by up to 4 pixels, falling
        // to near nothing by x ±9. This makes the stem's dimple: at x 0 the top goes from -13 to
        // -9.
        if (std::sin(a) > 0.0f)
            y += 4.0f * std::exp(-(x / 4.5f) * (x / 4.5f));
        // The whole outline is shifted down by 2.
        apple.insert(apple.end(), {x, y + 2.0f});
    }
    p.Shadow({apple}, 3);
    p.Fill(apple, {168, 42, 34, 255}, 0.7f);
    p.Fill(Ellipse(-6, -3, 4, 6, 16), {196, 120, 60, 120}, 0.0f);
    p.Fill(Stroke({0, -9, 1, -14, 3, -18}, 2.2f), {86, 56, 30, 255}, 0.0f);
    p.Fill({3, -16, 9, -21, 14, -19, 9, -15}, {70, 120, 46, 255});
}

void Seashell(CPainter& p)
{
    constexpr CRgba shell{228, 182, 150, 255};
    std::vector<float> fan;
    for (int i = 0; i <= 36; ++i) {
        // The 37 points span -0.4 pi to 0.4 pi around the hinge at (0, 12). The radius adds
        // 1.8·|cos 9a| to 23, which scallops the edge.
        const float a = (-0.4f + 0.8f * i / 36.0f) * kPi;
        const float r = 23.0f + 1.8f * std::fabs(std::cos(9.0f * a));
        fan.insert(fan.end(), {r * std::sin(a), 12.0f - r * std::cos(a)});
    }
    // Ending at the hinge closes the fan into a wedge.
    fan.insert(fan.end(), {0, 12});
    p.Shadow({fan}, 3);
    // The hinge tab is filled before the fan, so the fan covers its top.
    p.Fill({-9, 10, 9, 10, 6, 17, -6, 17}, Shade(shell, 0.85f));
    p.Fill(fan, shell, 0.5f);
    for (int rib = -4; rib <= 4; ++rib) {
        // Nine ribs run at steps of 0.085 pi from the hinge out to radius 21.5, short of the edge
        // at 23.
        const float a = rib * 0.085f * kPi;
        p.Fill(Stroke({0, 11, 21.5f * std::sin(a), 12.0f - 21.5f * std::cos(a)}, 1.2f), Shade(shell, 0.72f), 0.0f);
    }
}

void Crate(CPainter& p)
{
    constexpr CRgba wood{150, 104, 58, 255};
    p.Shadow({Rect(-32, -22, 42, 26)}, 5);
    // The top face and the right side face are parallelograms filled before the front rect.
    p.Fill({-32, -22, -22, -32, 42, -32, 32, -22}, Shade(wood, 1.2f), 0.1f);
    p.Fill({32, -22, 42, -32, 42, 16, 32, 26}, Shade(wood, 0.7f), 0.1f);
    p.Fill(Rect(-32, -22, 32, 26), wood, 0.2f);
    for (float y : {-6.0f, 10.0f})
        p.Fill(Rect(-32, y - 0.8f, 32, y + 0.8f), Shade(wood, 0.6f), 0.0f);
    // The frame is the front rect paired with a rect 5 pixels inside it.
    const CShape frame = {Rect(-32, -22, 32, 26), Rect(-27, -17, 27, 21)};
    p.Fill(frame, Shade(wood, 0.8f), 0.2f);
    p.Fill(Stroke({-26, 20, 26, -16}, 5), Shade(wood, 0.85f), 0.2f);
    // The four nails sit 2.5 pixels in from the front's corners.
    for (float x : {-29.5f, 29.5f})
        for (float y : {-19.5f, 23.5f})
            p.Fill(Ellipse(x, y, 1.3f, 1.3f, 8), {50, 40, 30, 255}, 0.0f);
}

} // namespace

const std::vector<CStudyThing>& StudyThings()
{
    // The table is built on the first call. Its position n is the index DrawStudyThing and
    // Findable use. Each row is name, middle x and y, turn in radians, and scale; for example the
    // key lies at (251, 274), turned 0.08 and scaled 1.3.
    static const std::vector<CStudyThing> things = {
        {"key", 251, 274, 0.08f, 1.3f, Key},
        {"feather", 640, 458, -0.2f, 1.0f, Feather},
        {"teacup", 812, 449, 0.0f, 0.95f, Teacup},
        {"scissors", 526, 684, 0.3f, 1.0f, Scissors},
        {"spectacles", 214, 150, -0.12f, 1.0f, Spectacles},
        {"pocket watch", 858, 312, 0.15f, 0.95f, PocketWatch},
        {"magnifier", 556, 322, -0.12f, 1.0f, Magnifier},
        {"horseshoe", 128, 396, 0.25f, 0.9f, Horseshoe},
        {"mouse", 912, 688, 0.0f, 1.0f, Mouse},
        {"apple", 470, 444, 0.2f, 0.9f, Apple},
        {"crate", 356, 628, 0.0f, 0.9f, Crate},
        {"seashell", 950, 313, 0.2f, 0.9f, Seashell},
    };
    return things;
}

void DrawStudyThing(CPainter& painter, size_t n)
{
    // operator[] does no bounds check, so n must be below the table's size of 12.
    const CStudyThing& thing = StudyThings()[n];
    painter.At(thing.x, thing.y, thing.angle, thing.scale);
    painter.Findable(static_cast<int>(n), [&] { thing.draw(painter); });
}
