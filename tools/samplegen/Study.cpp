/*
 * Paints a cluttered study scene through a CPainter and turns the result into the room picture, an
 * object sheet and two models. A CDice with a fixed seed gives the random parts of the clutter, so
 * they come out the same on every build. DrawStudy paints the whole scene in painter's order and
 * calls DrawStudyThing at the points where each findable thing must lie between what is behind it
 * and what covers it. Draw runs DrawStudy once in the Picture pass for the room picture, then once
 * per thing in the Thing pass; each Thing pass yields body, shadow and cover canvases that
 * DrawSprite turns into a sheet cell, a box, click areas, a hint point and a radius. DrawnStudy
 * keeps that result, and RoomDisplayModel and RoomCollisionModel build quads from it in sprite
 * order, with the arrow last.
 */
#include "tools/samplegen/Study.h"

#include <algorithm>
#include <cmath>

#include "tools/samplegen/StudyThings.h"

// The study: a wall with a window, a bookcase, a desk, a wall shelf and a floor, cluttered, with
// the findable things lying among the rest in painter's order.

namespace {

constexpr CRgba kWood{150, 100, 58, 255};
constexpr CRgba kDarkWood{96, 60, 36, 255};
constexpr CRgba kPaper{232, 222, 196, 255};
constexpr CRgba kLeaf{70, 112, 56, 255};
// Book and stack colours are picked from this table by CDice::Pick, so its length sets the range
// of picked indices.
constexpr CRgba kBookColours[] = {{128, 40, 36, 255},  {46, 78, 56, 255},  {52, 62, 104, 255}, {140, 104, 46, 255},
                                  {96, 56, 34, 255},   {110, 46, 70, 255}, {60, 92, 96, 255},  {150, 128, 96, 255},
                                  {72, 44, 30, 255},   {164, 80, 44, 255}};
constexpr CRgba kGlassColours[] = {{40, 90, 60, 210}, {110, 60, 30, 200}, {60, 80, 120, 200}, {150, 150, 130, 170}};
// Cells of the object sheet in each row; sprite n lies in column n % 4 and row n / 4.
constexpr uint32_t kCellsPerRow = 4;

// A small fixed sequence of numbers, so that the clutter is the same at every build.
class CDice {
public:
    // Returns a value in [low, high) from the next state; each call advances the sequence, so any
    // added or removed call shifts every later value.
    float Next(float low, float high)
    {
        // Unsigned arithmetic wraps modulo 2^32, so this multiply-add step is well defined for
        // every state.
        m_state = m_state * 1664525u + 1013904223u;
        // Drops the low 8 bits and keeps 24, then divides by 2^24, which gives a fraction in [0,
        // 1); a shifted value of 8388608 lands halfway between low and high.
        return low + (high - low) * static_cast<float>(m_state >> 8) / 16777216.0f;
    }
    // With count 10, Next returns a value in [0, 10) and the cast truncates it to 0..9; the min
    // keeps the index below count even if float rounding yields exactly count.
    size_t Pick(size_t count) { return std::min(static_cast<size_t>(Next(0.0f, static_cast<float>(count))), count - 1); }

private:
    // Fixed seed. DrawStudy makes a fresh CDice on each call, so every pass paints the same
    // clutter.
    uint32_t m_state = 20240607u;
};

// A book standing on bottom, with left as its left edge; lean is passed on to At together with the
// book's bottom middle.
void Book(CPainter& p, CDice& dice, float left, float bottom, float width, float height, float lean = 0.0f)
{
    const CRgba colour = kBookColours[dice.Pick(std::size(kBookColours))];
    // The shapes below are given relative to the bottom middle of the book, so negative y reaches
    // up the spine.
    p.At(left + width * 0.5f, bottom, lean);
    p.Fill(Rect(-width * 0.5f, -height, width * 0.5f, 0), colour, 0.5f);
    // Half of the books get gold bands, the rest get bands in a darker shade of their own colour.
    const CRgba band = dice.Next(0, 1) < 0.5f ? CRgba{196, 160, 80, 255} : Shade(colour, 0.6f);
    // Two bands 2.4 pixels thick, centred at 15% and 80% of the height up from the bottom.
    for (float at : {0.15f, 0.8f})
        p.Fill(Rect(-width * 0.5f, -height * at - 1.2f, width * 0.5f, -height * at + 1.2f), band, 0.0f);
    // Only books wider than 14 pixels get the lighter label patch.
    if (width > 14.0f)
        p.Fill(Rect(-width * 0.3f, -height * 0.6f, width * 0.3f, -height * 0.45f), Shade(colour, 1.3f), 0.0f);
}

// Upright books from left to right standing on bottom, none taller than room.
void Books(CPainter& p, CDice& dice, float left, float right, float bottom, float room)
{
    // Stops when 6 pixels or less remain before right, so the last gap stays empty rather than
    // holding a sliver of a book.
    for (float x = left; x < right - 6.0f;) {
        // The step is 9 to 20 pixels, clipped so that the last book ends at right.
        const float width = std::min(dice.Next(9.0f, 20.0f), right - x);
        // Each book is drawn 0.8 pixels narrower than its step, which leaves a thin gap. With room
        // 118 the height lies between 73.2 and 112.1 pixels, under the cap of 114.
        Book(p, dice, x, bottom, width - 0.8f, std::min(dice.Next(0.62f, 0.95f) * room, room - 4.0f));
        x += width;
    }
}

// Books lying flat, one on another.
void BookStack(CPainter& p, CDice& dice, float middle, float bottom, int count)
{
    // count books from the bottom up; each is 40 to 58 wide and 7 to 11 thick.
    for (int i = 0; i < count; ++i) {
        const float width = dice.Next(40.0f, 58.0f), height = dice.Next(7.0f, 11.0f);
        const CRgba colour = kBookColours[dice.Pick(std::size(kBookColours))];
        // Up to 4 pixels of jitter sideways, so the stack is not perfectly squared.
        p.At(middle + dice.Next(-4.0f, 4.0f), bottom);
        p.Fill(Rect(-width * 0.5f, -height, width * 0.5f, 0), colour, 0.4f);
        // Paper-coloured page edges on the right end of the book.
        p.Fill(Rect(width * 0.5f - 3.0f, -height + 1.5f, width * 0.5f - 0.5f, -1.5f), kPaper, 0.0f);
        // The next book rests on top of this one.
        bottom -= height;
    }
}

// A bottle standing on bottom at x; the body fills the lower 62% of height, the neck rises to the
// full height, and the cork sits above it.
void Bottle(CPainter& p, CDice& dice, float x, float bottom, float height, float width)
{
    const CRgba glass = kGlassColours[dice.Pick(std::size(kGlassColours))];
    p.At(x, bottom);
    p.Fill(RoundRect(-width * 0.5f, -height * 0.62f, width * 0.5f, 0, width * 0.3f), glass, 0.6f);
    p.Fill(Rect(-width * 0.16f, -height, width * 0.16f, -height * 0.55f), glass, 0.6f);
    p.Fill(Rect(-width * 0.2f, -height - 3.0f, width * 0.2f, -height + 2.0f), {120, 84, 50, 255}, 0.0f);
    p.Fill(Rect(-width * 0.5f + 2.0f, -height * 0.45f, width * 0.5f - 2.0f, -height * 0.2f), kPaper, 0.2f);
    // Half-transparent white stroke drawn last, over the label, as a highlight.
    p.Fill(Stroke({-width * 0.3f, -height * 0.55f, -width * 0.3f, -height * 0.1f}, 1.5f), {255, 255, 255, 90}, 0.0f);
}

// A rounded jar with a darker lid and a paper label, drawn at bottom middle (x, bottom).
void Jar(CPainter& p, float x, float bottom, float width, float height, CRgba colour)
{
    p.At(x, bottom);
    p.Fill(RoundRect(-width * 0.5f, -height, width * 0.5f, 0, 5), colour, 0.6f);
    p.Fill(Rect(-width * 0.42f, -height - 5.0f, width * 0.42f, -height + 2.0f), Shade(colour, 0.7f), 0.3f);
    p.Fill(Ellipse(0, -height * 0.5f, width * 0.3f, height * 0.2f), kPaper, 0.1f);
}

// A brass frame of width rim around box, with a shadow under it.
void Frame(CPainter& p, const CBox& box, float rim)
{
    p.At(0, 0);
    p.Shadow({Rect(box.left, box.top, box.right, box.bottom)}, 5, 70);
    // The outer rectangle and the rectangle inset by rim are passed together as one shape.
    p.Fill(CShape{Rect(box.left, box.top, box.right, box.bottom),
                  Rect(box.left + rim, box.top + rim, box.right - rim, box.bottom - rim)},
           kBrass, 0.6f);
}

// Green wallpaper over y 0 to 480, then a wooden wainscot down to 566.
void Wall(CPainter& p)
{
    p.At(0, 0);
    p.FillGradient({Rect(0, 0, 1024, 480)}, {88, 104, 84, 255}, {70, 84, 66, 255});
    CShape pattern;
    for (int row = 0; row < 14; ++row)
        for (int column = 0; column < 30; ++column) {
            // Diamonds every 36 pixels across and 34 down, each odd row shifted by half a step (18
            // pixels).
            const float x = column * 36.0f + (row % 2) * 18.0f, y = row * 34.0f + 12.0f;
            pattern.push_back({x, y - 7, x + 5, y, x, y + 7, x - 5, y});
        }
    p.Fill(pattern, {104, 122, 96, 255}, 0.0f);
    // The wainscot starts at 470, so it overlaps the paper's bottom edge; the rail at 466 to 474
    // is painted over that seam last.
    p.Fill(Rect(0, 470, 1024, 566), {112, 74, 44, 255}, 0.1f);
    CShape panels;
    // Eight panels 128 pixels apart, each given as an outer rectangle and a rectangle inset by 4.
    for (int i = 0; i < 8; ++i) {
        const float x = i * 128.0f + 14.0f;
        panels.push_back(Rect(x, 484, x + 100, 548));
        panels.push_back(Rect(x + 4, 488, x + 96, 544));
    }
    p.Fill(panels, {84, 54, 32, 255}, 0.0f);
    p.Fill(Rect(0, 466, 1024, 474), {136, 92, 56, 255}, 0.2f);
}

// Plank floor from y 562 to 768, then a rug with a gold border and a row of diamonds.
void Floor(CPainter& p, CDice& dice)
{
    p.At(0, 0);
    p.FillGradient({Rect(0, 562, 1024, 768)}, {124, 84, 50, 255}, {100, 66, 40, 255});
    CShape seams;
    for (int row = 0; row < 9; ++row) {
        // Planks are 24 pixels deep, so nine rows reach from 566 past the bottom edge.
        const float y = 566.0f + row * 24.0f;
        seams.push_back(Rect(0, y, 1024, y + 1.5f));
        // Butt joints start 0 to 180 pixels in and follow 160 to 260 apart, so each row has its
        // own stagger.
        for (float x = dice.Next(0, 180); x < 1024; x += dice.Next(160, 260))
            seams.push_back(Rect(x, y, x + 1.5f, y + 24));
    }
    p.Fill(seams, {70, 44, 26, 255}, 0.0f);
    // A skirting strip covers the line where floor and wall meet.
    p.Fill(Rect(0, 556, 1024, 570), {80, 52, 30, 255}, 0.1f);
    // The rug, with a gold border and a row of diamonds.
    p.Fill(RoundRect(296, 636, 844, 800, 10), {130, 44, 40, 255}, 0.2f);
    p.Fill(CShape{RoundRect(306, 646, 834, 800, 8), RoundRect(314, 654, 826, 800, 6)}, {176, 136, 70, 255}, 0.0f);
    CShape diamonds;
    // Twelve diamonds, 40 pixels apart, from x 340 to 780.
    for (float x = 340; x < 820; x += 40)
        diamonds.push_back({x, 672, x + 10, 684, x, 696, x - 10, 684});
    p.Fill(diamonds, {60, 70, 110, 255}, 0.0f);
}

// Window frame, sky, hill, tree and sun, then the sash bars and the sill over them.
void Window(CPainter& p)
{
    p.At(0, 0);
    p.Fill(Rect(428, 58, 634, 334), kDarkWood, 0.3f);
    p.FillGradient({Rect(440, 70, 622, 322)}, {120, 170, 220, 255}, {214, 226, 232, 255});
    p.Fill({440, 262, 500, 236, 560, 250, 622, 228, 622, 322, 440, 322}, {96, 140, 84, 255}, 0.0f);
    p.Fill(Rect(498, 220, 504, 270), {80, 56, 36, 255}, 0.0f);
    p.Fill(CShape{Ellipse(501, 208, 22, 18), Ellipse(490, 222, 14, 11)}, {60, 104, 58, 255}, 0.3f);
    p.Fill(Ellipse(590, 120, 16, 16), {255, 244, 200, 255}, 0.0f);
    // The crossing bars are drawn after the scene so they lie in front of the hill and the tree.
    p.Fill(CShape{Rect(527, 70, 535, 322), Rect(440, 192, 622, 200)}, kDarkWood, 0.2f);
    p.Fill(Rect(414, 326, 648, 340), kWood, 0.4f);
}

// A curtain hanging from y 36 down to hem, between left and right, with wavy edges and darker
// folds.
void Curtain(CPainter& p, float left, float right, float hem)
{
    std::vector<float> outline;
    for (int i = 0; i <= 20; ++i) {
        const float t = i / 20.0f;
        // Down the right edge in 21 steps, with a sine sway of 6 pixels.
        outline.insert(outline.end(), {right + 6.0f * std::sin(t * 9.0f), 36.0f + (hem - 36.0f) * t});
    }
    for (int i = 20; i >= 0; --i) {
        const float t = i / 20.0f;
        // Back up the left edge in reverse order, with a sway of 4, so both loops make one closed
        // outline of 42 points.
        outline.insert(outline.end(), {left + 4.0f * std::sin(t * 7.0f + 1.0f), 36.0f + (hem - 36.0f) * t});
    }
    p.At(0, 0);
    p.Shadow({outline}, 6, 60);
    p.Fill(outline, {132, 40, 44, 255}, 0.5f);
    CShape folds;
    // A fold every 16 pixels, each one a slightly bent stroke from the top to 6 pixels above the
    // hem.
    for (float x = left + 12.0f; x < right - 6.0f; x += 16.0f)
        folds.push_back(Stroke({x, 44, x + 3.0f, hem * 0.5f, x - 2.0f, hem - 6.0f}, 4.0f));
    p.Fill(folds, {96, 28, 32, 255}, 0.0f);
}

// A bookcase with four shelves, filled from the top shelf down; the thing draws in between fix
// what covers what.
void Bookcase(CPainter& p, CDice& dice)
{
    p.At(0, 0);
    p.Shadow({Rect(66, 26, 334, 602)}, 8, 80);
    p.Fill(Rect(66, 26, 334, 602), kDarkWood, 0.3f);
    p.Fill(Rect(80, 44, 320, 592), {58, 36, 22, 255}, 0.1f);
    p.Fill(Rect(60, 20, 340, 34), kWood, 0.3f);
    // Shelf boards at 160, 290, 420 and 550; these are the bottoms that Books, BookStack and the
    // things below stand on.
    for (float shelf : {160.0f, 290.0f, 420.0f, 550.0f})
        p.Fill(Rect(80, shelf, 320, shelf + 10.0f), kWood, 0.3f);
    // Top shelf: books, the spectacles in front, a photo leaning over them, a globe.
    Books(p, dice, 82, 262, 160, 112);
    p.At(290, 160);
    p.Fill(Rect(-2, -16, 2, 0), kDarkWood, 0.0f);
    p.Fill(Ellipse(0, -40, 24, 24), {70, 110, 130, 255}, 0.8f);
    p.Fill(CShape{{-10, -58, 6, -52, 12, -36, -2, -30, -14, -42}, {4, -26, 16, -24, 12, -18}}, {120, 140, 80, 255}, 0.3f);
    p.Fill(Ring(0, -40, 27, 27, 2.5f), kBrass, 0.3f);
    // Thing 4 is drawn after the globe and before the leaning photo, so the photo can cover part
    // of it.
    DrawStudyThing(p, 4);
    p.At(250, 160, 0.12f);
    p.Fill(Rect(-14, -40, 14, 0), kBrass, 0.4f);
    p.Fill(Rect(-10, -36, 10, -4), {190, 170, 140, 255}, 0.2f);
    p.Fill(Ellipse(0, -22, 5, 8), {90, 70, 60, 255}, 0.1f);
    // Second shelf: books, a flat stack, the key at the edge behind a matchbox, more books.
    Books(p, dice, 82, 200, 290, 118);
    // The stack is drawn over the books that end at x 200, and thing 0 follows it, so the matchbox
    // at 242 covers thing 0.
    BookStack(p, dice, 226, 290, 5);
    DrawStudyThing(p, 0);
    p.At(242, 290, -0.1f);
    p.Fill(Rect(-12, -12, 12, 0), {180, 60, 40, 255}, 0.4f);
    p.Fill(Rect(-12, -12, 12, -8), {220, 200, 160, 255}, 0.0f);
    Books(p, dice, 296, 320, 290, 118);
    // Third shelf: books, the horseshoe against them, bottles in front.
    Books(p, dice, 82, 320, 420, 118);
    DrawStudyThing(p, 7);
    Bottle(p, dice, 160, 420, 52, 18);
    Bottle(p, dice, 182, 420, 40, 14);
    Jar(p, 290, 420, 30, 34, {150, 120, 90, 255});
    // Bottom shelf: books, a box, a vase of dried flowers.
    Books(p, dice, 82, 196, 550, 118);
    p.At(232, 550);
    p.Fill(Rect(-30, -36, 30, 0), {120, 80, 48, 255}, 0.5f);
    p.Fill(Rect(-32, -42, 32, -34), {140, 96, 58, 255}, 0.4f);
    p.Fill(Ellipse(0, -18, 4, 4, 10), kBrass, 0.0f);
    p.At(292, 550);
    for (int stem = 0; stem < 5; ++stem)
        p.Fill(Stroke({0, -40, -14.0f + stem * 7.0f, -84.0f + std::fabs(stem - 2.0f) * 6.0f}, 1.5f), {110, 100, 60, 255}, 0.0f);
    for (int stem = 0; stem < 5; ++stem)
        p.Fill(Ellipse(-14.0f + stem * 7.0f, -86.0f + std::fabs(stem - 2.0f) * 6.0f, 4, 3, 10), {180, 150, 90, 255}, 0.3f);
    p.Fill(RoundRect(-13, -44, 13, 0, 8), {70, 100, 120, 255}, 0.7f);
}

// The pictures and the clock on the right wall, then the wall shelf with its row of objects.
void RightWall(CPainter& p, CDice& dice)
{
    // A landscape in a gilt frame, an oval portrait, a wall clock.
    Frame(p, {728, 70, 888, 188}, 9);
    p.FillGradient({Rect(737, 79, 879, 179)}, {150, 180, 200, 255}, {200, 190, 150, 255});
    p.Fill({737, 150, 790, 122, 840, 140, 879, 118, 879, 179, 737, 179}, {90, 110, 70, 255}, 0.0f);
    p.Fill({737, 164, 879, 158, 879, 179, 737, 179}, {70, 100, 130, 255}, 0.0f);
    p.At(0, 0);
    p.Shadow({Ellipse(949, 130, 40, 54)}, 5, 70);
    p.Fill(Ellipse(949, 130, 40, 54), kBrass, 0.6f);
    p.Fill(Ellipse(949, 130, 33, 47), {60, 52, 46, 255}, 0.1f);
    p.Fill(CShape{Ellipse(949, 116, 12, 14), {925, 176, 929, 150, 949, 138, 969, 150, 973, 176}}, {150, 120, 96, 255}, 0.3f);
    p.Shadow({Ellipse(958, 246, 30, 30)}, 5, 80);
    p.Fill(Ellipse(958, 246, 30, 30), kDarkWood, 0.6f);
    p.Fill(Ellipse(958, 246, 24, 24), {236, 228, 206, 255}, 0.2f);
    // Twelve ticks 30 degrees apart (pi / 6), each a stroke from radius 21 in to radius 17 around
    // the clock's middle.
    for (int tick = 0; tick < 12; ++tick) {
        const float a = tick * kPi / 6.0f, c = std::cos(a), s = std::sin(a);
        p.Fill(Stroke({958 + 21.0f * c, 246 + 21.0f * s, 958 + 17.0f * c, 246 + 17.0f * s}, 1.5f), {50, 40, 30, 255}, 0.0f);
    }
    p.Fill(CShape{Stroke({958, 246, 946, 236}, 2.2f), Stroke({958, 246, 970, 230}, 1.6f)}, {30, 24, 20, 255}, 0.0f);
    // The wall shelf with jars, bottles, books, the pocket watch and the seashell among them.
    p.At(0, 0);
    p.Shadow({Rect(700, 330, 1004, 340)}, 6, 80);
    p.Fill(Rect(700, 330, 1004, 340), kWood, 0.3f);
    p.Fill(CShape{{716, 340, 730, 340, 716, 372}, {978, 340, 992, 340, 992, 372}}, kDarkWood, 0.2f);
    Jar(p, 722, 330, 30, 38, {170, 110, 70, 255});
    Bottle(p, dice, 755, 330, 62, 18);
    Bottle(p, dice, 776, 330, 48, 15);
    BookStack(p, dice, 812, 330, 3);
    // Thing 5 is drawn after the stack and before the jar at 888, so the jar can lie over it.
    DrawStudyThing(p, 5);
    Jar(p, 888, 330, 28, 30, {110, 130, 140, 255});
    p.At(916, 330);
    p.Fill(Rect(-5, -34, 5, 0), {236, 226, 200, 255}, 0.4f);
    p.Fill(Ellipse(0, -40, 2.5f, 5, 10), {255, 210, 110, 255}, 0.0f);
    DrawStudyThing(p, 11);
    Bottle(p, dice, 972, 330, 44, 14);
    p.At(992, 330);
    p.Fill({-10, -18, 10, -18, 7, 0, -7, 0}, {150, 80, 50, 255}, 0.4f);
    for (int leaf = 0; leaf < 5; ++leaf)
        p.Fill(Ellipse(-8.0f + leaf * 4.0f, -28.0f - (leaf % 2) * 6.0f, 3.5f, 9, 12), kLeaf, 0.3f);
}

// The desk body, its six drawers and knobs, and the top board, then the desk's objects from left
// to right.
void Desk(CPainter& p, CDice& dice)
{
    p.At(0, 0);
    p.Shadow({Rect(364, 452, 936, 702)}, 8, 90);
    p.Fill(Rect(364, 474, 936, 702), {118, 76, 44, 255}, 0.3f);
    p.Fill(Rect(566, 494, 734, 702), {50, 32, 20, 255}, 0.1f);
    CShape drawers;
    for (float left : {380.0f, 748.0f})
        for (float top : {492.0f, 562.0f, 632.0f}) {
            drawers.push_back(Rect(left, top, left + 172, top + 62));
            drawers.push_back(Rect(left + 4, top + 4, left + 168, top + 58));
        }
    p.Fill(drawers, {84, 52, 30, 255}, 0.0f);
    CShape knobs;
    for (float x : {466.0f, 834.0f})
        for (float y : {523.0f, 593.0f, 663.0f})
            knobs.push_back(Ellipse(x, y, 5, 5, 12));
    p.Fill(knobs, kBrass, 0.5f);
    p.Fill({372, 452, 928, 452, 940, 476, 360, 476}, kWood, 0.3f);
    // On the desk, left to right: a potted plant, the apple behind a stack of books, a candle,
    // an open book under the feather and a letter, an inkwell, the teacup by the lamp.
    p.At(416, 466);
    // Seven leaves fanned from -0.9 to 0.9 radians in steps of 0.3. Each leaf sets its own origin
    // and angle, and the pot is drawn after them to cover their bases.
    for (int leaf = 0; leaf < 7; ++leaf) {
        const float a = -0.9f + leaf * 0.3f;
        p.At(416, 430, a);
        p.Fill(Ellipse(0, -34, 7, 32, 16), Shade(kLeaf, 0.85f + 0.05f * (leaf % 3)), 0.5f);
    }
    p.At(416, 466);
    p.Fill({-22, -40, 22, -40, 16, 0, -16, 0}, {168, 90, 56, 255}, 0.5f);
    p.Fill(Rect(-24, -44, 24, -36), {150, 80, 50, 255}, 0.3f);
    // Thing 9 is drawn before the stack at 506, so the books can cover it.
    DrawStudyThing(p, 9);
    BookStack(p, dice, 506, 466, 4);
    p.At(552, 466);
    p.Fill(Ellipse(0, -2, 14, 4), kBrass, 0.4f);
    p.Fill(Rect(-3, -30, 3, -2), kBrass, 0.4f);
    p.Fill(Rect(-5, -80, 5, -30), {236, 226, 200, 255}, 0.5f);
    p.Fill(Ellipse(0, -87, 3, 6, 10), {255, 210, 110, 255}, 0.0f);
    p.At(0, 0);
    p.Fill({600, 470, 646, 452, 700, 452, 700, 472}, kPaper, 0.2f);
    p.Fill({700, 452, 754, 452, 800, 470, 700, 472}, Shade(kPaper, 0.95f), 0.2f);
    CShape lines;
    for (int row = 0; row < 4; ++row) {
        const float y = 456.0f + row * 4.0f;
        // The text lines of the open book; each row reaches 10 pixels further out on both pages.
        lines.push_back(Rect(650 - row * 10.0f, y, 694, y + 1));
        lines.push_back(Rect(706, y, 752 + row * 10.0f, y + 1));
    }
    p.Fill(lines, {110, 100, 90, 255}, 0.0f);
    // Thing 1 lies on the open pages, and the loose sheet drawn next can cover it.
    DrawStudyThing(p, 1);
    p.At(0, 0);
    p.Fill({588, 466, 622, 459, 630, 474, 594, 478}, {240, 234, 220, 255}, 0.1f);
    p.At(740, 466);
    p.Fill(RoundRect(-12, -20, 12, 0, 5), {30, 36, 50, 255}, 0.6f);
    p.Fill(Rect(-5, -25, 5, -19), {60, 60, 70, 255}, 0.2f);
    p.Fill(Stroke({4, -24, 20, -40}, 2.0f), {20, 20, 24, 255}, 0.0f);
    DrawStudyThing(p, 2);
    // The lamp: base, stem, green shade.
    p.At(872, 466);
    // The lamp comes after thing 2, so its base and shade are drawn over anything of it that
    // reaches x 872.
    p.Shadow({Ellipse(0, -4, 30, 7)}, 4);
    p.Fill(Ellipse(0, -4, 30, 7), kBrass, 0.5f);
    p.Fill(Rect(-3, -70, 3, -6), kBrass, 0.5f);
    p.Fill({-40, -70, 40, -70, 30, -94, -30, -94}, {40, 110, 70, 255}, 0.6f);
    p.Fill(Rect(-40, -72, 40, -68), kBrass, 0.2f);
}

// A basket of map rolls, thing 10, a stack of books, the chair with thing 3, a sheet of paper,
// thing 8, and the trunk in front of it.
void FloorThings(CPainter& p, CDice& dice)
{
    // A basket of rolled maps by the bookcase, the crate, a floor stack of books.
    p.At(300, 690);
    // Four rolls at x offsets -21, -7, 7 and 21, leaning -0.18, -0.06, 0.06 and 0.18. Every other
    // roll is 10 pixels shorter, and each roll is a little darker than the one before.
    for (int roll = 0; roll < 4; ++roll) {
        const float x = -21.0f + roll * 14.0f, lean = (roll - 1.5f) * 0.12f;
        p.At(300 + x, 690, lean);
        p.Fill(RoundRect(-6, -96 + roll % 2 * 10.0f, 6, 0, 5), Shade({214, 196, 150, 255}, 1.0f - 0.08f * roll), 0.6f);
        p.Fill(Ellipse(0, -96 + roll % 2 * 10.0f, 6, 3, 10), {150, 130, 92, 255}, 0.0f);
    }
    p.At(300, 690);
    // The basket is drawn after the rolls, so it hides their lower ends.
    p.Fill({-30, -44, 30, -44, 24, 0, -24, 0}, {150, 110, 60, 255}, 0.5f);
    CShape weave;
    for (float y : {-36.0f, -24.0f, -12.0f})
        weave.push_back(Rect(-28, y, 28, y + 2));
    p.Fill(weave, {110, 76, 40, 255}, 0.0f);
    DrawStudyThing(p, 10);
    BookStack(p, dice, 240, 712, 3);
    // A chair at the desk.
    p.At(650, 0);
    // The origin was moved sideways only, to x 650 with y 0, so these shapes use room y values
    // directly.
    p.Fill(CShape{Rect(-58, 520, -50, 716), Rect(50, 520, 58, 716)}, kDarkWood, 0.3f);
    p.Fill(RoundRect(-58, 510, 58, 530, 6), kDarkWood, 0.3f);
    p.Fill(CShape{Rect(-30, 530, -24, 600), Rect(-3, 530, 3, 600), Rect(24, 530, 30, 600)}, kDarkWood, 0.3f);
    p.Fill(Rect(-62, 600, 62, 616), {120, 50, 40, 255}, 0.3f);
    // Thing 3 lies on the seat, and the paper drawn next can cover part of it.
    DrawStudyThing(p, 3);
    p.At(0, 0);
    p.Fill({552, 690, 590, 684, 598, 704, 560, 712}, kPaper, 0.1f);
    // The trunk by the wall, with the mouse behind it.
    DrawStudyThing(p, 8);
    // The trunk is drawn after thing 8, so it covers whatever part of that thing lies behind it.
    p.At(0, 0);
    p.Shadow({Rect(922, 606, 1024, 724)}, 6, 80);
    p.Fill(Rect(922, 630, 1024, 724), {100, 64, 40, 255}, 0.5f);
    p.Fill(RoundRect(918, 604, 1030, 636, 10), {116, 76, 46, 255}, 0.5f);
    p.Fill(CShape{Rect(944, 604, 954, 724), Rect(996, 604, 1006, 724)}, {60, 40, 26, 255}, 0.2f);
    p.Fill(RoundRect(964, 626, 984, 646, 3), kBrass, 0.5f);
}

} // namespace

// Paints the whole study through painter in back-to-front order; the same calls serve both passes,
// and the painter decides what each fill adds to which canvas.
void DrawStudy(CPainter& painter)
{
    // A fresh generator on every call, so the Picture pass and each Thing pass draw identical
    // clutter, and a thing's cover matches what the room picture shows over it.
    CDice dice;
    Wall(painter);
    Floor(painter, dice);
    Window(painter);
    // Thing 6 is drawn after the window and before the curtains and the rod, so those can overlap
    // it.
    DrawStudyThing(painter, 6);
    Curtain(painter, 396, 458, 420);
    Curtain(painter, 604, 668, 420);
    painter.At(0, 0);
    painter.Fill(Rect(380, 30, 684, 38), kBrass, 0.3f);
    Bookcase(painter, dice);
    RightWall(painter, dice);
    Desk(painter, dice);
    FloorThings(painter, dice);
}

namespace {

// Smallest visible alpha of a clickable pixel, measured after the cover's alpha is taken off.
constexpr uint8_t kClickAlpha = 90;
// Rows per band; click areas grow two rows at a time.
constexpr uint32_t kClickBand = 2;

// The runs of clickable pixels, band by band, as boxes; runs equal to the band above's grow it.
std::vector<CBox> ClickAreas(const CCanvas& body, const CCanvas& cover, const CBox& box)
{
    std::vector<CBox> areas;
    std::vector<size_t> open;  // areas that end at the band above
    // The last band is cut short at box.bottom. An inverted box from OpaqueBox leaves this loop
    // without a single pass and gives no areas.
    for (float top = box.top; top < box.bottom; top += kClickBand) {
        std::vector<size_t> next;
        for (float x = box.left; x < box.right;) {
            // A column counts as clickable if any row of the band shows enough body. With body
            // alpha 255, cover 160 gives 255 × 95 = 24225 ≥ 22950 and counts, while cover 170
            // gives 21675 and does not.
            auto clickable = [&](float px) {
                for (uint32_t dy = 0; dy < kClickBand && top + dy < box.bottom; ++dy) {
                    const auto ux = static_cast<uint32_t>(px), uy = static_cast<uint32_t>(top + dy);
                    if (body.At(ux, uy).a * (255 - cover.At(ux, uy).a) >= kClickAlpha * 255)
                        return true;
                }
                return false;
            };
            if (!clickable(x)) {
                ++x;
                continue;
            }
            float end = x;
            // A run of clickable columns, from x up to end, where end is the first column that is
            // not clickable.
            while (end < box.right && clickable(end))
                ++end;
            const float bottom = std::min(top + kClickBand, box.bottom);
            // Within one band the runs do not overlap, so at most one open area can have this
            // exact left and right.
            auto above = std::find_if(open.begin(), open.end(), [&](size_t n) {
                return areas[n].left == x && areas[n].right == end;
            });
            // An area ends at the band above with the same span; it is stretched down instead of a
            // new box being added.
            if (above != open.end()) {
                areas[*above].bottom = bottom;
                next.push_back(*above);
            } else {
                // A run whose span differs from all areas of the band above starts a new area.
                next.push_back(areas.size());
                areas.push_back({x, top, end, bottom});
            }
            x = end;
        }
        // Only areas touched in this band can grow further; an area whose span is missing from
        // this band stays closed.
        open = next;
    }
    return areas;
}

CBox OpaqueBox(const CCanvas& canvas)
{
    // Starts inverted, so any pixel with alpha above zero replaces it; a fully transparent canvas
    // returns it unchanged, with left greater than right.
    CBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (uint32_t y = 0; y < canvas.Height(); ++y)
        for (uint32_t x = 0; x < canvas.Width(); ++x)
            if (canvas.At(x, y).a > 0)
                box = {std::min(box.left, float(x)), std::min(box.top, float(y)), std::max(box.right, float(x + 1)),
                       std::max(box.bottom, float(y + 1))};
    return box;
}

// Thing n's sprite: its shadow and body less what covers them, into its cell of the sheet.
CStudySprite DrawSprite(CStudy& study, size_t n)
{
    // body, shadow and cover cover the whole room; the picture slot gets a 1 × 1 canvas, which
    // this pass does not use.
    CCanvas unused(1, 1), body(kStudyWidth, kStudyHeight), shadow(kStudyWidth, kStudyHeight),
        cover(kStudyWidth, kStudyHeight);
    // The Thing pass with index n paints the whole study again into these three canvases.
    CPainter painter(CPainter::Pass::Thing, static_cast<int>(n), unused, body, shadow, cover);
    DrawStudy(painter);
    // From here on, the shadow canvas is what the sheet copies from, and its opaque box becomes
    // the sprite's box.
    shadow.Draw(body, 0, 0);
    const CBox box = OpaqueBox(shadow);
    CStudySprite sprite;
    sprite.box = box;
    // Click areas come from the body alone, so the shadow is never clickable.
    sprite.clickAreas = ClickAreas(body, cover, OpaqueBox(body));
    const CBox solid = OpaqueBox(body);
    // The hint's point: the clickable point nearest the middle, so that it lies on the thing.
    const float middleX = (solid.left + solid.right) * 0.5f, middleY = (solid.top + solid.bottom) * 0.5f;
    float nearest = 1e9f;
    for (const CBox& area : sprite.clickAreas) {
        // Clamping into the area shrunk by half a pixel gives its closest pixel centre to the
        // middle of the body.
        const float x = std::clamp(middleX, area.left + 0.5f, area.right - 0.5f);
        const float y = std::clamp(middleY, area.top + 0.5f, area.bottom - 0.5f);
        if (std::hypot(x - middleX, y - middleY) < nearest) {
            nearest = std::hypot(x - middleX, y - middleY);
            // A clamped pixel centre such as 40.5 gives floor 40; a middle left unclamped, such as
            // 40.3, is rounded to 40.
            sprite.x = std::floor(x) + 0.5f == x ? std::floor(x) : std::round(x);
            sprite.y = std::floor(y) + 0.5f == y ? std::floor(y) : std::round(y);
        }
    }
    // Half of the body's larger side, rounded; a body of 37 by 20 gives 18.5 and then 19.
    sprite.radius = std::round(std::max(solid.right - solid.left, solid.bottom - solid.top) * 0.5f);
    // The sprite stands in the middle of its cell.
    const auto width = uint32_t(box.right - box.left), height = uint32_t(box.bottom - box.top);
    // Thing 5 goes in column 1 and row 1, with equal space left and right when it is narrower than
    // a cell; a larger sprite is cut to the cell from its top-left corner.
    sprite.sheetX = float((n % kCellsPerRow) * kStudyCell + (kStudyCell - std::min(width, kStudyCell)) / 2);
    sprite.sheetY = float((n / kCellsPerRow) * kStudyCell + (kStudyCell - std::min(height, kStudyCell)) / 2);
    for (uint32_t y = 0; y < std::min(height, kStudyCell); ++y) {
        for (uint32_t x = 0; x < std::min(width, kStudyCell); ++x) {
            const uint32_t roomX = uint32_t(box.left) + x, roomY = uint32_t(box.top) + y;
            CRgba colour = shadow.At(roomX, roomY);
            // Takes the cover off in integer arithmetic: alpha 200 under a cover of 128 becomes
            // 200 × 127 / 255 = 99.
            colour.a = static_cast<uint8_t>(colour.a * (255 - cover.At(roomX, roomY).a) / 255);
            study.sheet.Set(uint32_t(sprite.sheetX) + x, uint32_t(sprite.sheetY) + y, colour);
        }
    }
    return sprite;
}

CStudy Draw()
{
    CStudy study;
    CCanvas unused(1, 1);
    // The Picture pass paints into study.room; the other three canvas slots get a 1 × 1 canvas
    // that this pass does not use.
    CPainter painter(CPainter::Pass::Picture, -1, study.room, unused, unused, unused);
    DrawStudy(painter);
    // Sprite n belongs to StudyThings()[n] and fills sheet cell n, and both models rely on that
    // order.
    for (size_t n = 0; n < StudyThings().size(); ++n)
        study.sprites.push_back(DrawSprite(study, n));
    // The arrow takes the first cell after the things; with 12 things that is cell 12, in row 3
    // and column 0.
    const uint32_t cell = static_cast<uint32_t>(StudyThings().size());
    const float top = float(cell / kCellsPerRow * kStudyCell), left = float(cell % kCellsPerRow * kStudyCell);
    // Inset 8 pixels on every side of its cell.
    study.sheet.FillPolygon(ArrowOutline({left + 8, top + 8, left + kStudyCell - 8, top + kStudyCell - 8}),
                            {250, 220, 120, 255});
    return study;
}

C3dxVertex Vertex(float x, float y)
{
    // Value-initialised, so every field that is not set below is zero.
    C3dxVertex vertex{};
    vertex.position[0] = x;
    vertex.position[1] = y;
    // The normal points along negative z, and both colours have every bit set.
    vertex.normal[2] = -1.0f;
    vertex.colour = 0xFFFFFFFFu;
    vertex.colour2 = 0xFFFFFFFFu;
    return vertex;
}

} // namespace

const CStudy& DrawnStudy()
{
    // Built on the first call and kept for the life of the program; later calls return the same
    // object.
    static const CStudy study = Draw();
    return study;
}

std::vector<float> ArrowOutline(const CBox& box)
{
    // The seven points are fractions of the box's width and height.
    const float w = box.right - box.left, h = box.bottom - box.top;
    // For a box of 100 by 50 at the origin: (0,15), (55,15), (55,0), (100,25), (55,50), (55,35),
    // (0,35), an arrow pointing right with its shaft across the middle 40% of the height.
    const float points[][2] = {{0, 0.3f}, {0.55f, 0.3f}, {0.55f, 0}, {1, 0.5f}, {0.55f, 1}, {0.55f, 0.7f}, {0, 0.7f}};
    std::vector<float> xy;
    for (const auto& p : points) {
        xy.push_back(box.left + p[0] * w);
        xy.push_back(box.top + p[1] * h);
    }
    return xy;
}

C3dxModel RoomDisplayModel(const CStudy& study, const std::string& roomPicture, const std::string& objectSheet)
{
    C3dxModel model;
    // The room picture covers the whole room as the first quad.
    Add3dxQuad(model, {0, 0, float(kStudyWidth), float(kStudyHeight)}, {0, 0, 1, 1}, roomPicture);
    const float sheet = float(study.sheet.Width());
    // Runs one step past the last sprite; that extra step adds the arrow quad.
    for (size_t n = 0; n <= study.sprites.size(); ++n) {
        const bool arrow = n == study.sprites.size();
        // The arrow is placed at kRoomArrow and takes its whole cell, n, of the sheet; each sprite
        // is placed at its room box and takes a box-sized patch at sheetX and sheetY.
        const CBox box = arrow ? kRoomArrow : study.sprites[n].box;
        const float u = arrow ? float(n % kCellsPerRow * kStudyCell) : study.sprites[n].sheetX;
        const float v = arrow ? float(n / kCellsPerRow * kStudyCell) : study.sprites[n].sheetY;
        const float w = arrow ? float(kStudyCell) : box.right - box.left, h = arrow ? float(kStudyCell) : box.bottom - box.top;
        // Both texture coordinates are divided by the sheet's width.
        Add3dxQuad(model, {box.left, box.top, box.right, box.bottom}, {u / sheet, v / sheet, (u + w) / sheet, (v + h) / sheet},
                   objectSheet);
    }
    return model;
}

C3dxModel RoomCollisionModel(const CStudy& study)
{
    C3dxModel model;
    // A whole-room quad with an empty texture name comes first, before the sprite parts.
    Add3dxQuad(model, {0, 0, float(kStudyWidth), float(kStudyHeight)}, {0, 0, 1, 1}, "");
    for (const CStudySprite& sprite : study.sprites) {
        C3dxPart part;
        // Vertex and index positions before this sprite's areas; they go into the part's record.
        const auto first = static_cast<uint32_t>(model.vertices.size());
        const auto firstIndex = static_cast<uint32_t>(model.indices.size());
        const auto quads = static_cast<uint32_t>(sprite.clickAreas.size());
        // Four vertices, six indices and two triangles per click area; a sprite with no areas gets
        // a part with zero counts.
        part.record = {static_cast<uint32_t>(model.parts.size()), first, 4 * quads, firstIndex, 6 * quads, 2 * quads, 1, 0};
        for (uint32_t q = 0; q < quads; ++q) {
            const CBox& area = sprite.clickAreas[q];
            // Corners in the order top-left, top-right, bottom-left, bottom-right.
            for (const auto& [x, y] : {std::pair{area.left, area.top}, {area.right, area.top}, {area.left, area.bottom},
                                       {area.right, area.bottom}})
                model.vertices.push_back(Vertex(x, y));
            // Indices count from the part's first vertex, not from the start of the model:
            // triangles (0,1,2) and (2,1,3) of each area.
            model.indices.insert(model.indices.end(), {4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 2, 4 * q + 1, 4 * q + 3});
        }
        model.parts.push_back(part);
    }
    // The arrow's quad comes last, after every sprite part, as in the display model.
    Add3dxQuad(model, {kRoomArrow.left, kRoomArrow.top, kRoomArrow.right, kRoomArrow.bottom}, {0, 0, 1, 1}, "");
    return model;
}
