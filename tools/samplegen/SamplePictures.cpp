/*
 * Lists every sample picture by path, size and draw callback, then writes them out as PNG files
 * followed by the study room's two models. SamplePictures builds the list in order: fixed entries,
 * then 64-cell button sheets whose cells come from a CellSymbol, then the nine dialog frame
 * pieces, then four layers for each of the intro and outro menus. The drawing helpers paint
 * procedural shapes on a CCanvas, mostly through FillPolygon and through FillWhere with a
 * predicate and a colour or per-pixel paint. Their coordinates are fixed to each entry's size.
 * WritePictures draws each entry on a fresh canvas and saves it, stopping at the first failure.
 */
#include "tools/samplegen/SamplePictures.h"

#include <cmath>
#include <filesystem>
#include <map>

#include "tools/samplegen/Study.h"

namespace {

constexpr CRgba kWhite{255, 255, 255, 255};
constexpr CRgba kInk{40, 30, 24, 255};
constexpr CRgba kWood{150, 100, 56, 255};
constexpr CRgba kParchment{236, 222, 186, 255};
constexpr CRgba kWalnut{74, 46, 30, 255};
constexpr CRgba kLake{50, 110, 150, 255};
constexpr CRgba kGold{236, 190, 64, 255};

// Saturation is fixed. h is in turns and repeats each whole turn, and each channel is value where
// the wheel puts it on and 0.3 of value where it is off, with a linear ramp between. h 0 at value
// 0.85 gives (216, 65, 65).
CRgba Hue(float h, float value = 0.85f)
{
    auto channel = [&](float offset) {
        const float k = std::fmod(h * 6.0f + offset, 6.0f);
        return static_cast<uint8_t>(255.0f * value * (1.0f - 0.7f * std::max(0.0f, std::min({k, 4.0f - k, 1.0f}))));
    };
    return {channel(5.0f), channel(3.0f), channel(1.0f), 255};
}

// Vertices go counter-clockwise on screen from angle turn; turn π/2 puts the first one straight
// above the centre.
std::vector<float> RegularPolygon(float x, float y, float radius, int sides, float turn)
{
    std::vector<float> xy;
    for (int i = 0; i < sides; ++i) {
        const float a = turn + 2.0f * kPi * i / sides;
        xy.push_back(x + radius * std::cos(a));
        xy.push_back(y - radius * std::sin(a));
    }
    return xy;
}

// Outer and inner radii alternate around 2 × points vertices, starting with an outer tip straight
// up.
std::vector<float> StarPolygon(float x, float y, float outer, float inner, int points)
{
    std::vector<float> xy;
    for (int i = 0; i < 2 * points; ++i) {
        const float a = kPi * 0.5f + kPi * i / points;
        const float r = i % 2 ? inner : outer;
        xy.push_back(x + r * std::cos(a));
        xy.push_back(y - r * std::sin(a));
    }
    return xy;
}

// A bar from (x0, y0) to (x1, y1) of the given width.
void Bar(CCanvas& c, float x0, float y0, float x1, float y1, float width, CRgba colour)
{
    // The length floor keeps coincident ends from dividing by zero; such a bar gets a zero normal
    // and no area.
    const float dx = x1 - x0, dy = y1 - y0, length = std::max(std::hypot(dx, dy), 1e-3f);
    const float nx = -dy / length * width * 0.5f, ny = dx / length * width * 0.5f;
    c.FillPolygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, colour);
}

// direction 1 points the tip right and -1 left. The tip lies size/2 ahead of (x, y), and the base
// lies size × 0.3 behind and is size tall.
void Arrow(CCanvas& c, float x, float y, float size, int direction, CRgba colour)
{
    const float s = direction * size;
    c.FillPolygon({x + s * 0.5f, y, x - s * 0.3f, y - size * 0.5f, x - s * 0.3f, y + size * 0.5f}, colour);
}

void Clock(CCanvas& c, float x, float y, float r, CRgba colour)
{
    // A ring from 0.8r to r, with an upright hand of 0.6r and a rightward one of 0.45r.
    c.FillRing(x, y, r * 0.8f, r, colour);
    Bar(c, x, y, x, y - r * 0.6f, r * 0.15f, colour);
    Bar(c, x, y, x + r * 0.45f, y, r * 0.15f, colour);
}

void Face(CCanvas& c, float x, float y, float r, CRgba colour)
{
    c.FillDisc(x, y - r * 0.25f, r * 0.45f, colour);
    // Shoulders: the part of a circle of radius 0.8r (0.64 = 0.8²), centred r below (x, y), that
    // lies inside the box, which cuts it off at y + 0.15r.
    c.FillWhere({x - r, y + r * 0.15f, x + r, y + r}, [=](float px, float py) {
        return (px - x) * (px - x) + (py - y - r) * (py - y - r) <= r * r * 0.64f;
    }, colour);
}

// A symbol for cell i of a button sheet: named cells get theirs, the others a numbered pattern.
using CellSymbol = void (*)(CCanvas&, uint32_t cell, float x, float y, float r);

// faceEveryCell set to false leaves out the buttons and draws only the symbols.
void DrawSheet(CCanvas& c, CellSymbol symbol, CRgba base, bool faceEveryCell = true)
{
    // Cells are an eighth of the width, so the 512-pixel sheets from Sheet get 64-pixel cells.
    // Cell i sits at column i % 8 and row i / 8, and its button, inset 2 pixels, mixes a quarter
    // of Hue(i / 64) into base.
    const float cell = c.Width() / 8.0f;
    for (uint32_t i = 0; i < 64; ++i) {
        const float x = (i % 8) * cell, y = (i / 8) * cell;
        if (faceEveryCell)
            c.Button({x + 2, y + 2, x + cell - 2, y + cell - 2}, Mix(base, Hue(i / 64.0f), 0.25f));
        // Symbols get a radius of 0.3 of a cell around the cell's centre.
        symbol(c, i, x + cell * 0.5f, y + cell * 0.5f, cell * 0.3f);
    }
}

void NavSymbol(CCanvas& c, uint32_t cell, float x, float y, float r)
{
    // Only cells 24, 25, 26 and 28 have their own symbol; any other gets a small dot coloured by
    // its place in the sheet.
    switch (cell) {
    // Two crossing diagonal bars.
    case 24:
        Bar(c, x - r, y - r, x + r, y + r, r * 0.35f, kWhite);
        Bar(c, x - r, y + r, x + r, y - r, r * 0.35f, kWhite);
        break;
    case 25: Arrow(c, x, y, r * 1.6f, 1, kWhite); break;
    case 26: Arrow(c, x, y, r * 1.6f, -1, kWhite); break;
    case 28: Clock(c, x, y, r, kGold); break;
    default: c.FillDisc(x, y, r * 0.25f, Hue(cell / 64.0f, 1.0f)); break;
    }
}

void SliderSymbol(CCanvas& c, uint32_t cell, float x, float y, float r)
{
    // Cell 0 gets the large gold disc and every other cell a smaller white one.
    c.FillDisc(x, y, r * (cell == 0 ? 0.9f : 0.5f), cell == 0 ? kGold : kWhite);
}

void CollectionSymbol(CCanvas& c, uint32_t cell, float x, float y, float r)
{
    c.FillPolygon(StarPolygon(x, y, r, r * 0.45f, 5), cell == 1 ? CRgba{255, 240, 150, 255} : kGold);
}

void ProfileSymbol(CCanvas& c, uint32_t cell, float x, float y, float r)
{
    // The hue is cell / 8, which comes round every 8 cells, so each column repeats one colour down
    // the sheet.
    Face(c, x, y, r, Hue(cell / 8.0f, 1.0f));
}

void ModeSymbol(CCanvas& c, uint32_t cell, float x, float y, float r)
{
    if (cell == 4)
        Clock(c, x, y, r, kWhite);
    else if (cell == 5) {
        // Cell 5: two parchment pages on either side of a gap 0.1r wide.
        c.FillRect({x - r, y - r * 0.7f, x - r * 0.05f, y + r * 0.7f}, kParchment);
        c.FillRect({x + r * 0.05f, y - r * 0.7f, x + r, y + r * 0.7f}, kParchment);
    } else
        c.FillDisc(x, y, r * 0.25f, kWhite);
}

void LanguageSymbol(CCanvas& c, uint32_t cell, float x, float y, float r)
{
    // Three stripes, each 0.47r tall, stack without gaps from 0.7r above the centre; their hues
    // step with the cell, so neighbouring cells differ.
    for (int stripe = 0; stripe < 3; ++stripe)
        c.FillRect({x - r, y - r * 0.7f + stripe * r * 0.47f, x + r, y - r * 0.23f + stripe * r * 0.47f},
                   Hue((cell * 3 + stripe) / 36.0f + stripe * 0.3f, 1.0f));
}

void SocialSymbol(CCanvas& c, uint32_t cell, float x, float y, float r)
{
    // Cell 0 gets a tall bar crossed by a short one just above the middle; the rest get a disc
    // with a triangle reaching out to its upper right.
    if (cell == 0) {
        Bar(c, x, y - r, x, y + r, r * 0.35f, kWhite);
        Bar(c, x - r * 0.4f, y - r * 0.1f, x + r * 0.4f, y - r * 0.1f, r * 0.3f, kWhite);
    } else {
        c.FillDisc(x, y, r * 0.6f, kWhite);
        c.FillPolygon({x + r * 0.4f, y - r * 0.3f, x + r, y - r * 0.6f, x + r * 0.6f, y}, kWhite);
    }
}

void Sheet(std::vector<CSamplePicture>& list, const char* path, CellSymbol symbol, CRgba base)
{
    // Each sheet is 512 by 512, and the lambda keeps copies of symbol and base.
    list.push_back({path, 512, 512, [=](CCanvas& c) { DrawSheet(c, symbol, base); }});
}

// A dialog frame piece: a light wood rim on the sides the piece borders, edged in gold, around a
// dark walnut body under the white menu text.
void FramePiece(CCanvas& c, bool left, bool top, bool right, bool bottom)
{
    // rim is 0.4 of the side, which is 25.6 pixels on the 64-pixel pieces.
    const float n = static_cast<float>(c.Width()), rim = n * 0.4f;
    c.FillWhere({0, 0, n, n}, [](float, float) { return true; },
                [](float x, float y) { return Shade(kWalnut, 0.95f + 0.05f * std::sin(x * 0.5f + 3.0f * std::sin(y * 0.1f))); });
    // The inner box moves in by rim only on the sides the piece borders, so neighbouring tiles'
    // rims and gold lines line up. For the top-left piece it is {25.6, 25.6, 64, 64}.
    const CBox inner{left ? rim : 0.0f, top ? rim : 0.0f, right ? n - rim : n, bottom ? n - rim : n};
    c.FillWhere({0, 0, n, n}, [=](float x, float y) {
        return x < inner.left || y < inner.top || x >= inner.right || y >= inner.bottom;
    }, [=](float x, float y) { return Shade(kWood, 0.95f + 0.15f * std::sin((x + y) * 0.3f)); });
    // The body, which borders no side, gets no gold. Gold covers 2 pixels on either side of each
    // bordering inner edge and runs 2 pixels past the inner box so that corners join.
    if (left || top || right || bottom)
        c.FillWhere({0, 0, n, n}, [=](float x, float y) {
            const bool edgeX = (left && std::fabs(x - inner.left) < 2) || (right && std::fabs(x - inner.right) < 2);
            const bool edgeY = (top && std::fabs(y - inner.top) < 2) || (bottom && std::fabs(y - inner.bottom) < 2);
            return (edgeX && y >= inner.top - 2 && y <= inner.bottom + 2) ||
                   (edgeY && x >= inner.left - 2 && x <= inner.right + 2);
        }, kGold);
}

// Opaque everywhere: the lake's blue lies under the hills where they leave the sky.
void Landscape(CCanvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // Each later FillWhere box starts above its curve's highest point, 0.47h for the hills and
    // 0.69h for the lake, so neither curve is cut off.
    c.Fill(kLake);
    c.VerticalGradient({0, 0, w, h * 0.6f}, {70, 120, 210, 255}, {250, 200, 150, 255});
    c.FillDisc(w * 0.72f, h * 0.3f, h * 0.1f, {255, 230, 120, 255});
    c.FillWhere({0, h * 0.35f, w, h}, [=](float x, float y) { return y > h * (0.55f - 0.08f * std::sin(x / w * 7.0f)); },
                [=](float, float y) { return Mix({80, 150, 70, 255}, {40, 90, 40, 255}, (y - h * 0.45f) / (h * 0.55f)); });
    c.FillWhere({0, h * 0.6f, w, h}, [=](float x, float y) { return y > h * (0.75f - 0.06f * std::cos(x / w * 11.0f)); },
                kLake);
    // Six trees 0.15 of the width apart, starting at 0.1w, with every other one 0.03h higher; each
    // is an 8-pixel trunk under a triangle crown.
    for (int i = 0; i < 6; ++i) {
        const float x = w * (0.1f + 0.15f * i), y = h * (0.62f - 0.03f * (i % 2));
        c.FillRect({x - 4, y, x + 4, y + h * 0.08f}, {90, 60, 30, 255});
        c.FillPolygon({x, y - h * 0.12f, x - w * 0.04f, y + h * 0.01f, x + w * 0.04f, y + h * 0.01f}, {30, 100, 50, 255});
    }
}

// Capitals of gold strokes with a dark shadow, centred on (x, y), letters `height` high and
// `tracking` heights further apart than the title's.
void StrokeText(CCanvas& c, const std::string& text, float x, float y, float height, float tracking = 0)
{
    // Each letter's strokes as polylines in a box 0.7 wide and 1 high, a negative x ending one.
    static const std::map<char, std::vector<float>> kLetters = {
        {'A', {0, 1, 0.35f, 0, 0.7f, 1, -1, -1, 0.15f, 0.62f, 0.55f, 0.62f}},
        {'D', {0, 0, 0, 1, 0.35f, 1, 0.6f, 0.85f, 0.7f, 0.5f, 0.6f, 0.15f, 0.35f, 0, 0, 0}},
        {'E', {0.7f, 0, 0, 0, 0, 1, 0.7f, 1, -1, -1, 0, 0.5f, 0.55f, 0.5f}},
        {'F', {0.7f, 0, 0, 0, 0, 1, -1, -1, 0, 0.5f, 0.55f, 0.5f}},
        {'G', {0.7f, 0.15f, 0.55f, 0, 0.2f, 0, 0, 0.2f, 0, 0.8f, 0.2f, 1, 0.5f, 1, 0.7f, 0.8f, 0.7f, 0.55f, 0.4f, 0.55f}},
        {'H', {0, 0, 0, 1, -1, -1, 0.7f, 0, 0.7f, 1, -1, -1, 0, 0.5f, 0.7f, 0.5f}},
        {'I', {0.35f, 0, 0.35f, 1, -1, -1, 0.2f, 0, 0.5f, 0, -1, -1, 0.2f, 1, 0.5f, 1}},
        {'K', {0, 0, 0, 1, -1, -1, 0.7f, 0, 0, 0.6f, -1, -1, 0.22f, 0.45f, 0.7f, 1}},
        {'L', {0, 0, 0, 1, 0.7f, 1}},
        {'N', {0, 1, 0, 0, 0.7f, 1, 0.7f, 0}},
        {'O', {0.2f, 0, 0.5f, 0, 0.7f, 0.2f, 0.7f, 0.8f, 0.5f, 1, 0.2f, 1, 0, 0.8f, 0, 0.2f, 0.2f, 0}},
        {'P', {0, 1, 0, 0, 0.5f, 0, 0.7f, 0.15f, 0.7f, 0.35f, 0.5f, 0.5f, 0, 0.5f}},
        {'R', {0, 1, 0, 0, 0.5f, 0, 0.7f, 0.15f, 0.7f, 0.35f, 0.5f, 0.5f, 0, 0.5f, -1, -1, 0.3f, 0.5f, 0.7f, 1}},
        {'T', {0, 0, 0.7f, 0, -1, -1, 0.35f, 0, 0.35f, 1}},
        {'U', {0, 0, 0, 0.8f, 0.2f, 1, 0.5f, 1, 0.7f, 0.8f, 0.7f, 0}},
        {'V', {0, 0, 0.35f, 1, 0.7f, 0}},
        {'Y', {0, 0, 0.35f, 0.5f, 0.7f, 0, -1, -1, 0.35f, 0.5f, 0.35f, 1}},
        {'Z', {0, 0, 0.7f, 0, 0, 1, 0.7f, 1}},
    };
    // At height 48 this gives an advance of 34 per letter, 22 per space and strokes 7 wide;
    // tracking adds that many heights to each advance.
    const float advance = height * (34.0f / 48 + tracking), space = height * 22 / 48, stroke = std::max(3.0f, height * 7 / 48);
    float width = 0;
    // width covers the whole line so that it can be centred on x.
    for (char letter : text)
        width += letter == ' ' ? space : advance;
    // The shadow pass draws first, shifted right and down by max(2, height / 16), and the gold
    // pass at no offset then covers it.
    const float shadow = std::max(2.0f, height / 16);
    for (const auto& [offset, colour] : {std::pair{shadow, Shade(kWalnut, 0.6f)}, {0.0f, kGold}}) {
        // Centres each glyph's 0.7 × height box within its advance. For the title at height 48,
        // width is 13 × 34 + 22 = 464, so the first glyph starts at 512 − 232 + 0.2 = 280.2.
        float left = x - width * 0.5f + (advance - 0.7f * height) * 0.5f + offset;
        for (char letter : text) {
            if (letter == ' ') {
                left += space;
                continue;
            }
            // at throws std::out_of_range for a character missing from the table, so text may hold
            // only its capitals and spaces.
            const std::vector<float>& strokes = kLetters.at(letter);
            auto at = [&](size_t i) { return std::pair{left + strokes[i] * height, y - height * 0.5f + offset + strokes[i + 1] * height}; };
            // Each consecutive pair of points is a segment. A pair touching a -1 marker is
            // skipped, which breaks the polyline there, and discs at both ends round the joints.
            for (size_t i = 0; i + 3 < strokes.size(); i += 2) {
                if (strokes[i] < 0 || strokes[i + 2] < 0)
                    continue;
                const auto [x0, y0] = at(i);
                const auto [x1, y1] = at(i + 2);
                Bar(c, x0, y0, x1, y1, stroke, colour);
                c.FillDisc(x0, y0, stroke * 0.5f, colour);
                c.FillDisc(x1, y1, stroke * 0.5f, colour);
            }
            left += advance;
        }
    }
}

// A layered menu scene: sky, far and near hills, and the title plate (on the outro with the
// farewell plate), each on its own layer.
void MenuLayer(CCanvas& c, int layer, float hue, bool outro)
{
    // Sized to the 1024 by 768 menu canvases.
    const float w = 1024, h = 768;
    switch (layer) {
    // Layer 0 is the sky, darker at the top. Layers 1 and 2 fill only below their curves, and hue
    // sets each menu's colours and shifts the far hills' curve.
    case 0: c.VerticalGradient({0, 0, w, h}, Hue(hue, 0.5f), Hue(hue + 0.1f, 0.95f)); break;
    case 1:
        c.FillWhere({0, 0, w, h}, [=](float x, float y) { return y > h * (0.55f - 0.1f * std::sin(x / w * 5.0f + hue * 9)); },
                    Hue(hue + 0.35f, 0.55f));
        break;
    case 2:
        c.FillWhere({0, 0, w, h}, [=](float x, float y) { return y > h * (0.75f - 0.07f * std::cos(x / w * 8.0f)); },
                    Hue(hue + 0.4f, 0.35f));
        break;
    // Any layer past 2 draws the title plate.
    default:
        c.Button({w * 0.25f, h * 0.07f, w * 0.75f, h * 0.26f}, kWood);
        StrokeText(c, "VADADI DAZIDEV", w * 0.5f, h * 0.165f, 48);
        if (outro) {
            // The farewell on a second sign below the end text's lines, while the screen zooms in.
            c.Button({w * 0.2f, h * 0.66f, w * 0.8f, h * 0.9f}, kWood);
            StrokeText(c, "THE END", w * 0.5f, h * 0.74f, 64, 0.2f);
            StrokeText(c, "THANK YOU FOR PLAYING", w * 0.5f, h * 0.84f, 28, 0.25f);
        }
        break;
    }
}

void Logo(CCanvas& c, float hue, int sides)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The left square of side h holds the gold polygon, point up. Three parchment bars start at x
    // = h and each ends 20 pixels shorter than the one before: at 217.6, 197.6 and 177.6 on 256 by
    // 128.
    c.Button({4, 4, w - 4, h - 4}, Hue(hue, 0.6f));
    c.FillPolygon(RegularPolygon(h * 0.5f, h * 0.5f, h * 0.32f, sides, kPi * 0.5f), kGold);
    for (int i = 0; i < 3; ++i)
        c.FillRect({h, h * (0.3f + 0.15f * i), w - h * 0.3f - i * 20, h * (0.38f + 0.15f * i)}, kParchment);
}

// A start-up logo screen: the maker's credits logo, large, on a dark ground of its colour.
void LogoScreen(CCanvas& c, float hue, int sides)
{
    // The 512 by 256 logo drawn at (256, 256) sits centred on the 1024 by 768 screen.
    c.VerticalGradient({0, 0, 1024, 768}, Hue(hue, 0.3f), {10, 10, 14, 255});
    CCanvas logo(512, 256);
    Logo(logo, hue, sides);
    c.Draw(logo, 256, 256);
}

void Star(CCanvas& c)
{
    // A faint halo, then a darker star with a smaller bright one on top, all in the 64-pixel
    // quadrant at the lower left.
    c.FillDisc(32, 96, 30, {255, 250, 200, 80});
    c.FillPolygon(StarPolygon(32, 96, 28, 12, 5), Shade(kGold, 0.7f));
    c.FillPolygon(StarPolygon(32, 96, 22, 9, 5), {255, 226, 90, 255});
}

void TimerStages(CCanvas& c)
{
    for (int stage = 0; stage < 16; ++stage) {
        const float x = (stage % 4) * 128.0f + 64, y = (stage / 4) * 128.0f + 64;
        c.FillDisc(x, y, 56, {60, 50, 40, 220});
        // Stage s fills (s + 1) sixteenths of the dial, so stage 0 shows a sliver and stage 15 the
        // full dial in gold.
        const float sweep = 2.0f * kPi * (stage + 1) / 16.0f;
        c.FillWhere({x - 50, y - 50, x + 50, y + 50}, [=](float px, float py) {
            // The angle is measured from straight up, clockwise on screen, and wrapped into 0 to
            // 2π. A point right of the centre gives π/2, which falls inside the sweep from stage 3
            // on.
            const float a = std::atan2(px - x, y - py);
            return (px - x) * (px - x) + (py - y) * (py - y) <= 48 * 48 && (a < 0 ? a + 2 * kPi : a) <= sweep;
        }, stage == 15 ? kGold : CRgba{120, 190, 240, 255});
        c.FillRing(x, y, 50, 56, kGold);
    }
}

// The menubar's buttons: menu, zoom, zoom unavailable (the magnifier greyed on dark wood) and
// the tutorial (a question mark on gold).
void InGameButtons(CCanvas& c)
{
    const float r = 36;
    // Four 128-pixel cells in a 2 by 2 grid: 0 holds the menu lines, 1 and 2 the magnifier, and 3
    // the question mark.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2) * 128.0f + 64, y = (i / 2) * 128.0f + 64;
        c.Button({x - 60, y - 60, x + 60, y + 60}, i == 3 ? kGold : i == 2 ? Shade(kWood, 0.55f) : kWood);
        if (i == 0) {
            for (int bar = -1; bar <= 1; ++bar)
                c.FillRect({x - r, y + bar * r * 0.6f - 6, x + r, y + bar * r * 0.6f + 6}, kWhite);
        } else if (i == 1 || i == 2) {
            const CRgba ink = i == 1 ? kWhite : Shade(kWood, 0.9f);
            c.FillRing(x - 8, y - 8, r * 0.5f, r * 0.75f, ink);
            Bar(c, x + 12, y + 12, x + r, y + r, 12, ink);
        } else {
            // The hook: a ring open on its lower left, then the stem and the dot.
            const float hookY = y - r * 0.4f;
            c.FillWhere({x - r, y - r, x + r, y}, [=](float px, float py) {
                const float d = std::hypot(px - x, py - hookY);
                return d >= r * 0.3f && d <= r * 0.55f && !(px < x && py > hookY);
            }, kInk);
            c.FillRect({x - 6, hookY + r * 0.3f, x + 6, y + r * 0.35f}, kInk);
            c.FillDisc(x, y + r * 0.7f, 7, kInk);
        }
    }
}

// The jigsaw's table: dark green baize in a square, as the level's frame maps it over the screen,
// with a wooden rim around the board (data/levels/jigsaw.yaml places it at 232, 104 to 792, 664).
void JigsawTable(CCanvas& c)
{
    const float n = static_cast<float>(c.Width());
    c.FillWhere({0, 0, n, n}, [](float, float) { return true; }, [](float x, float y) {
        const float weave = 0.93f + 0.04f * std::sin(x * 0.9f) * std::sin(y * 0.9f) + 0.03f * std::sin((x + y) * 0.05f);
        return Shade({40, 92, 64, 255}, weave);
    });
    // The dark rim is 6 pixels wider each way than the wood, which reaches 12 pixels past the
    // board.
    c.FillRoundRect({214, 86, 810, 682}, 14, Shade(kWood, 0.5f));
    c.FillRoundRect({220, 92, 804, 676}, 10, kWood);
}

// The jigsaw's tools, one 128-pixel cell each: swap and turn (chosen, then choosable), shuffle,
// preview and solve (open, then locked until a hint opens them).
void SwapIcon(CCanvas& c, float x, float y, CRgba ink)
{
    Bar(c, x - 30, y - 14, x + 16, y - 14, 10, ink);
    Arrow(c, x + 22, y - 14, 28, 1, ink);
    Bar(c, x - 16, y + 14, x + 30, y + 14, 10, ink);
    Arrow(c, x - 22, y + 14, 28, -1, ink);
}

void TurnIcon(CCanvas& c, float x, float y, CRgba ink)
{
    // A ring from 20 to 30 pixels with its upper-right quarter cut away; the triangle after it
    // points right into the gap at the ring's mid-radius, as the arrow head.
    c.FillWhere({x - 34, y - 34, x + 34, y + 34}, [=](float px, float py) {
        const float r = std::hypot(px - x, py - y);
        return r >= 20 && r <= 30 && !(px > x && py < y);
    }, ink);
    c.FillPolygon({x + 8, y - 40, x + 8, y - 10, x + 30, y - 25}, ink);
}

void ShuffleIcon(CCanvas& c, float x, float y, CRgba ink)
{
    Bar(c, x - 34, y + 20, x + 14, y - 20, 9, ink);
    Bar(c, x - 34, y - 20, x + 14, y + 20, 9, ink);
    Arrow(c, x + 20, y - 20, 26, 1, ink);
    Arrow(c, x + 20, y + 20, 26, 1, ink);
}

void PreviewIcon(CCanvas& c, float x, float y, CRgba ink)
{
    c.FillWhere({x - 38, y - 22, x + 38, y + 22}, [=](float px, float py) {
        // Dividing by the half-axes, 38 and 22, turns the ellipse test into the unit circle; a
        // dark pupil and a small highlight in the ink colour follow.
        const float dx = (px - x) / 38.0f, dy = (py - y) / 22.0f;
        return dx * dx + dy * dy <= 1.0f;
    }, ink);
    c.FillDisc(x, y, 13, kInk);
    c.FillDisc(x + 4, y - 4, 4, ink);
}

void SolveIcon(CCanvas& c, float x, float y, CRgba ink)
{
    Bar(c, x - 30, y, x - 8, y + 24, 12, ink);
    Bar(c, x - 12, y + 24, x + 32, y - 24, 12, ink);
}

void Padlock(CCanvas& c, float x, float y)
{
    c.FillWhere({x - 16, y - 30, x + 16, y}, [=](float px, float py) {
        // The shackle is a ring of 8 to 13 pixels around a point 8 above (x, y), kept above y − 4
        // where the body starts.
        const float r = std::hypot(px - x, py - y + 8);
        return r >= 8 && r <= 13 && py <= y - 4;
    }, kGold);
    // The legs stand at ±10.5, the ring's mid-radius, so they meet the shackle.
    Bar(c, x - 10.5f, y - 8, x - 10.5f, y, 5, kGold);
    Bar(c, x + 10.5f, y - 8, x + 10.5f, y, 5, kGold);
    c.FillRoundRect({x - 18, y - 4, x + 18, y + 24}, 4, kGold);
    c.FillDisc(x, y + 8, 4, kInk);
}

// The sliding game's easier board: a small board of three pieces and a gap.
void EasyIcon(CCanvas& c, float x, float y, CRgba ink)
{
    // Cells 0, 1 and 3 of a 2 by 2 grid, as 28-pixel tiles 4 apart, leave cell 2 at the lower left
    // as the gap.
    for (int cell : {0, 1, 3})
        c.FillRoundRect({x - 30 + (cell % 2) * 32, y - 30 + (cell / 2) * 32, x - 2 + (cell % 2) * 32, y - 2 + (cell / 2) * 32},
                        5, ink);
}

// Skip to the end: two arrow heads against a bar.
void SkipIcon(CCanvas& c, float x, float y, CRgba ink)
{
    for (float dx : {-34.0f, -8.0f})
        c.FillPolygon({x + dx, y - 24, x + dx + 26, y, x + dx, y + 24}, ink);
    c.FillRect({x + 22, y - 24, x + 32, y + 24}, ink);
}

enum class ToolLook { Plain, Chosen, Locked, Spent };

struct ToolCell {
    void (*icon)(CCanvas&, float, float, CRgba);
    ToolLook look;
};

// Tool buttons, one 128-pixel cell each, four a row: a chosen tool is lit, a locked one dark
// with a padlock, a spent one dark.
void ToolSheet(CCanvas& c, const std::vector<ToolCell>& cells)
{
    // Four 128-pixel cells a row. A locked icon moves 8 pixels left to clear the padlock at its
    // lower right.
    for (size_t i = 0; i < cells.size(); ++i) {
        const float x = (i % 4) * 128.0f + 64, y = (i / 4) * 128.0f + 64;
        const ToolLook look = cells[i].look;
        const bool dark = look == ToolLook::Locked || look == ToolLook::Spent;
        // Chosen cells get a gold button and dark ink, locked and spent ones darker wood and grey
        // ink, and plain ones wood and white ink.
        c.Button({x - 60, y - 60, x + 60, y + 60}, look == ToolLook::Chosen ? kGold : dark ? Shade(kWood, 0.55f) : kWood);
        cells[i].icon(c, x - (look == ToolLook::Locked ? 8 : 0), y,
                      dark ? CRgba{150, 140, 130, 255} : look == ToolLook::Chosen ? kInk : kWhite);
        if (look == ToolLook::Locked)
            Padlock(c, x + 30, y + 18);
    }
}

void JigsawTools(CCanvas& c)
{
    // Nine cells fill three rows of the 512-pixel sheet, in the order listed.
    ToolSheet(c, {{SwapIcon, ToolLook::Chosen}, {SwapIcon, ToolLook::Plain}, {TurnIcon, ToolLook::Chosen},
                  {TurnIcon, ToolLook::Plain}, {ShuffleIcon, ToolLook::Plain}, {PreviewIcon, ToolLook::Plain},
                  {PreviewIcon, ToolLook::Locked}, {SolveIcon, ToolLook::Plain}, {SolveIcon, ToolLook::Locked}});
}

// The sliding game's buttons: restart; easy (open, locked until a hint opens it, spent); skip
// (open, locked).
void SlidingTools(CCanvas& c)
{
    ToolSheet(c, {{TurnIcon, ToolLook::Plain}, {EasyIcon, ToolLook::Plain}, {EasyIcon, ToolLook::Locked},
                  {EasyIcon, ToolLook::Spent}, {SkipIcon, ToolLook::Plain}, {SkipIcon, ToolLook::Locked}});
}

void MoreGames(CCanvas& c)
{
    // Only the first 18 of the 32 cells, four a row, are drawn; the rest stay as the canvas began.
    // Polygon sides run from 3 to 8 and repeat every six cells.
    for (int i = 0; i < 32; ++i) {
        const float x = (i % 4) * 128.0f, y = (i / 4) * 128.0f;
        if (i >= 18)
            continue;
        c.Button({x + 6, y + 6, x + 122, y + 122}, Hue(i / 18.0f, 0.8f));
        c.FillPolygon(RegularPolygon(x + 64, y + 64, 36, 3 + i % 6, i * 0.4f), kParchment);
    }
}

void Loading(CCanvas& c, int dots)
{
    const float n = static_cast<float>(c.Width());
    for (int i = 0; i < dots; ++i) {
        const float a = 2.0f * kPi * i / dots;
        // Dots ring the centre at 0.36 of the side, counter-clockwise on screen from the right.
        // Their alpha rises from 60 by 195 × i / dots in integer steps, so dot 11 of 12 gets 238.
        c.FillDisc(n * 0.5f + n * 0.36f * std::cos(a), n * 0.5f - n * 0.36f * std::sin(a), n * 0.08f,
                   {255, 255, 255, static_cast<uint8_t>(60 + 195 * i / dots)});
    }
}

void SlidingBoard(CCanvas& c)
{
    // Left half: the board, four by four cells inside a wooden frame, the exit right of row 1.
    // Right half: the pieces' tiles on the same grid: the red key over tiles 0 and 1, a blue
    // block on tile 2, the yellow bar over tiles 4 and 5.
    const float frame = kSlidingFrame, cell = kSlidingCell, grid = 4 * kSlidingCell;
    // Cleared to transparent so that the corners outside the rounded frame stay clear.
    c.Fill({0, 0, 0, 0});
    c.FillRoundRect({0, 0, 512, 512}, 28, Shade(kWood, 0.45f));
    c.FillRoundRect({6, 6, 506, 506}, 24, Shade(kWood, 0.8f));
    c.FillRect({frame, frame, frame + grid, frame + grid}, {110, 80, 50, 255});
    for (int i = 0; i < 16; ++i) {
        const float x = frame + (i % 4) * cell, y = frame + (i / 4) * cell;
        c.FillRect({x + 3, y + 3, x + cell - 3, y + cell - 3}, {200, 180, 140, 255});
    }
    // The exit strip runs from the grid's right edge to the half's edge at x = 512, inset 8 pixels
    // within row 1.
    c.FillRect({frame + grid, frame + cell + 8, 512, frame + 2 * cell - 8}, {40, 160, 60, 255});
    // Pieces sit on the right half, offset by 512 and inset 4 pixels from their cells.
    auto piece = [&](int column, int row, int columns, CRgba colour) {
        c.Button({512 + frame + column * cell + 4, frame + row * cell + 4, 512 + frame + (column + columns) * cell - 4,
                  frame + (row + 1) * cell - 4},
                 colour);
    };
    piece(0, 0, 2, {210, 50, 40, 255});
    piece(2, 0, 1, {90, 120, 200, 255});
    piece(0, 1, 2, {200, 170, 60, 255});
}

void ShootTargets(CCanvas& c)
{
    // Four discs of shrinking radius, from 60 down to 15, alternate red and white from the outside
    // in.
    for (int ring = 0; ring < 4; ++ring)
        c.FillDisc(64, 64, 60.0f - ring * 15, ring % 2 ? kWhite : CRgba{200, 40, 40, 255});
    // The right cell holds a dark disc with a short slanted bar, a yellow dot at the bar's end and
    // a small grey highlight.
    c.FillDisc(192, 70, 48, {40, 40, 50, 255});
    Bar(c, 192, 22, 214, 6, 8, {150, 120, 80, 255});
    c.FillDisc(216, 6, 6, {255, 200, 60, 255});
    c.FillDisc(176, 54, 10, {120, 120, 140, 255});
}

void Glow(CCanvas& c)
{
    const float n = static_cast<float>(c.Width()) * 0.5f;
    c.FillWhere({0, 0, 2 * n, 2 * n}, [=](float x, float y) { return std::hypot(x - n, y - n) < n; },
                [=](float x, float y) {
                    // t is 1 at the centre and 0 at the rim. Squaring it makes alpha fall fast:
                    // halfway out it is 63.
                    const float t = 1.0f - std::hypot(x - n, y - n) / n;
                    return CRgba{255, 236, 140, static_cast<uint8_t>(255.0f * t * t)};
                });
}

void Toolbar(CCanvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // Light wood at the top grades to darker wood at the bottom, under a 3-pixel gold line along
    // the top edge.
    c.VerticalGradient({0, 0, w, h}, Shade(kWood, 1.2f), Shade(kWood, 0.7f));
    c.FillRect({0, 0, w, 3}, kGold);
}

void Menubar(CCanvas& c)
{
    const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
    // The same wood shades run from left to right, with the gold line on the right edge.
    c.FillWhere({0, 0, w, h}, [](float, float) { return true; },
                [=](float x, float) { return Mix(Shade(kWood, 1.2f), Shade(kWood, 0.7f), x / w); });
    c.FillRect({w - 3, 0, w, h}, kGold);
}

// The sliding game's backdrop: a desk of dark planks under a green leather mat.
void DeskBackdrop(CCanvas& c)
{
    c.FillWhere({0, 0, 1024, 768}, [](float, float) { return true; }, [](float x, float y) {
        // Planks are 128 pixels wide. Each takes its tint from fmod(plank × 0.37, 1) and a grain
        // phase from its index, and the first 2 pixels of each plank darken by 0.35 to form the
        // seam.
        const float plank = std::floor(x / 128.0f);
        const float grain = 0.9f + 0.06f * std::sin(y * 0.05f + plank * 2.0f + 2.0f * std::sin(x * 0.04f)) +
                            (std::fmod(x, 128.0f) < 2.0f ? -0.35f : 0.0f);
        return Shade(Mix(kWalnut, kWood, 0.25f + 0.1f * std::fmod(plank * 0.37f, 1.0f)), grain);
    });
    // A dark gold edge 8 pixels wide shows around the mat.
    c.FillRoundRect({170, 36, 970, 732}, 18, Shade(kGold, 0.55f));
    c.FillWhere({178, 44, 962, 724}, [](float x, float y) { return x >= 178 && x < 962 && y >= 44 && y < 724; },
                [](float x, float y) {
                    // Darkens away from (570, 384): 520 pixels out the shade is 0.75, against 1.05
                    // at the centre.
                    const float t = std::hypot(x - 570, y - 384) / 520.0f;
                    return Shade({46, 88, 62, 255}, 1.05f - 0.3f * t * t);
                });
}

// The dialog background. Drawn black over what lies behind a pop-up, only its alpha shows: a veil
// with a darker box between the navigation buttons' margins at the top and bottom, where pop-ups
// centre their text and the more-games grid and the credits lie. Its colours show in the
// click-abuse penalty's red tint alone: white, with a dark hourglass in the box that asks the
// player to wait.
void DialogBackground(CCanvas& c)
{
    // Alpha is 150 over the veil and 230 inside the box.
    constexpr uint8_t kVeil = 150, kBox = 230;
    const CBox box{8, 72, 1016, 696};
    const float x = 512, y = 384;
    const CRgba mark{60, 60, 60, 255};
    // face holds the colours: white with a dark ring, two bars, and two triangles meeting at a
    // narrow neck at the centre.
    CCanvas face(c.Width(), c.Height());
    face.Fill(kWhite);
    face.FillRing(x, y, 120, 138, mark);
    for (float dy : {-92.0f, 92.0f})
        face.FillRoundRect({x - 70, y + dy - 10, x + 70, y + dy + 10}, 7, mark);
    face.FillPolygon({x - 54, y - 82, x + 54, y - 82, x + 7, y - 4, x - 7, y - 4}, mark);
    face.FillPolygon({x - 7, y + 4, x + 7, y + 4, x + 54, y + 82, x - 54, y + 82}, mark);
    c.Fill({0, 0, 0, 0});
    c.FillWhere({0, 0, 1024, 768}, [](float, float) { return true; }, [&](float px, float py) {
        // Clamping keeps the lookup inside the 1024 by 768 face.
        CRgba colour = face.At(std::min(1023u, uint32_t(px)), std::min(767u, uint32_t(py)));
        const float dx = std::max({box.left + 24 - px, px - (box.right - 24), 0.0f});
        const float dy = std::max({box.top + 24 - py, py - (box.bottom - 24), 0.0f});
        // dx and dy are how far a point lies beyond the box shrunk by 24. Points more than 24 from
        // that shrunk box are left out, which rounds the box's corners with radius 24 (576 is
        // 24²). The corner (8, 72) has dx = dy = 24, and 1152 > 576, so it gets the veil.
        const bool inBox = px >= box.left && px < box.right && py >= box.top && py < box.bottom && dx * dx + dy * dy <= 576;
        colour.a = inBox ? kBox : kVeil;
        return colour;
    });
}

} // namespace

std::vector<CSamplePicture> SamplePictures()
{
    // Each entry gives a path under the output folder, a width and height, and the callback run on
    // a fresh canvas of that size.
    std::vector<CSamplePicture> list = {
        {"blank.png", 16, 16, [](CCanvas& c) { c.Fill(kWhite); }},
        {"screenshot.png", 1024, 1024, [](CCanvas& c) { c.Fill({24, 24, 32, 255}); }},
        {"dlg_background.png", 1024, 768, DialogBackground},
        {"levels/backdrop.png", 1024, 768, DeskBackdrop},
        {"loading_centered.png", 256, 256, [](CCanvas& c) { Loading(c, 12); }},
        {"loading_lower_right.png", 128, 128, [](CCanvas& c) { Loading(c, 8); }},
        {"stars.png", 128, 128, Star},
        {"touch.png", 64, 64, [](CCanvas& c) { c.FillRing(32, 32, 20, 30, kWhite); }},
        {"textures.Desktop/toolbar.1024x45.png", 1024, 64, Toolbar},
        {"textures.Desktop/menubar.60x768.png", 64, 1024, Menubar},
        {"textures/buttons.ingame.png", 256, 256, InGameButtons},
        {"textures/timer.png", 512, 512, TimerStages},
        {"textures/hint.png", 256, 256, Glow},
        {"logo_platform.png", 256, 128, [](CCanvas& c) { Logo(c, 0.6f, 4); }},
        {"logo_editor.png", 256, 128, [](CCanvas& c) { Logo(c, 0.1f, 5); }},
        {"logo_graph.png", 256, 128, [](CCanvas& c) { Logo(c, 0.3f, 6); }},
        {"logo_dev.png", 256, 128, [](CCanvas& c) { Logo(c, 0.8f, 3); }},
        {"logos/editor.png", 1024, 768, [](CCanvas& c) { LogoScreen(c, 0.1f, 5); }},
        {"logos/developer.png", 1024, 768, [](CCanvas& c) { LogoScreen(c, 0.8f, 3); }},
        {"more_games.png", 512, 1024, MoreGames},
        {kRoomPicture, kStudyWidth, kStudyHeight, [](CCanvas& c) { c = DrawnStudy().room; }},
        {kRoomObjectSheet, kStudySheet, kStudySheet, [](CCanvas& c) { c = DrawnStudy().sheet; }},
        {"levels/jigsaw.png", 512, 512, Landscape},
        {"levels/jigsaw_table.png", 1024, 1024, JigsawTable},
        {"levels/jigsaw_tools.png", 512, 512, JigsawTools},
        {"levels/sliding_tools.png", 512, 256, SlidingTools},
        {"levels/sliding.png", 1024, 512, SlidingBoard},
        {"levels/shoot.png", 1024, 768, Landscape},
        {"levels/shoot_targets.png", 256, 128, ShootTargets},
    };
    // The button sheets are appended after the fixed entries.
    Sheet(list, "buttons.2.png", NavSymbol, kWood);
    Sheet(list, "buttons.slider.png", SliderSymbol, kWood);
    Sheet(list, "buttons.kvo.png", CollectionSymbol, {90, 60, 120, 255});
    Sheet(list, "buttons.profiles.png", ProfileSymbol, kWood);
    Sheet(list, "buttons.modes.png", ModeSymbol, {60, 90, 130, 255});
    Sheet(list, "buttons.langs.png", LanguageSymbol, kWood);
    Sheet(list, "buttons.social.png", SocialSymbol, {50, 80, 160, 255});
    // Which sides of the dialog each of the nine frame pieces borders; the body borders none.
    const struct {
        const char* name;
        bool left, top, right, bottom;
    } frame[] = {
        {"dlg_up_left.png", true, true, false, false},     {"dlg_up.png", false, true, false, false},
        {"dlg_up_right.png", false, true, true, false},    {"dlg_left.png", true, false, false, false},
        {"dlg_body.png", false, false, false, false},      {"dlg_right.png", false, false, true, false},
        {"dlg_bottom_left.png", true, false, false, true}, {"dlg_bottom.png", false, false, false, true},
        {"dlg_bottom_right.png", false, false, true, true},
    };
    // Each piece is 64 by 64, and the lambda keeps a copy of the piece's flags.
    for (const auto& piece : frame)
        list.push_back({piece.name, 64, 64, [=](CCanvas& c) { FramePiece(c, piece.left, piece.top, piece.right, piece.bottom); }});
    // Menu 0 is the intro with hue 0.55, and menu 1 is the outro with hue 0.05 and the farewell
    // plate. Paths run from menus/intro.0.png to menus/outro.3.png.
    for (int menu = 0; menu < 2; ++menu) {
        for (int layer = 0; layer < 4; ++layer)
            list.push_back({"menus/" + std::string(menu ? "outro" : "intro") + "." + std::to_string(layer) + ".png",
                            1024, 768, [=](CCanvas& c) { MenuLayer(c, layer, menu ? 0.05f : 0.55f, menu == 1); }});
    }
    return list;
}

Result WritePictures(const std::string& folder, std::string* error)
{
    namespace fs = std::filesystem;
    for (const CSamplePicture& picture : SamplePictures()) {
        const fs::path path = fs::path(folder) / picture.path;
        std::error_code failure;
        // The error-code overload keeps create_directories from throwing.
        fs::create_directories(path.parent_path(), failure);
        // Each picture gets a fresh canvas, sized from its entry.
        CCanvas canvas(picture.width, picture.height);
        picture.draw(canvas);
        // Stops at the first picture that fails to save, so the pictures after it are not written.
        if (Failed(canvas.SavePng(path.string()))) {
            *error = "cannot write " + path.string();
            return RES_FAIL;
        }
    }
    const fs::path display = fs::path(folder) / kRoomDisplayObject;
    const fs::path collision = fs::path(folder) / kRoomCollisionObject;
    constexpr uint32_t kVersion = 16;
    // The display model carries positions, normals, colours, UVs, materials and texture data; the
    // collision model carries only positions.
    const uint32_t flags = kWrite3dxPositions | kWrite3dxNormals | kWrite3dxColors | kWrite3dxUVs |
                           kWrite3dxMaterials | kWrite3dxTextureNames | kWrite3dxTextureFlags | kWrite3dxTextureParams;
    const CStudy& study = DrawnStudy();
    // The display model is built with the room picture's and object sheet's paths. Through the
    // short-circuit, the collision model is written only if the display model was.
    if (!Write3dxFile(display.string(), RoomDisplayModel(study, kRoomPicture, kRoomObjectSheet), kVersion, flags) ||
        !Write3dxFile(collision.string(), RoomCollisionModel(study), kVersion, kWrite3dxPositions)) {
        *error = "cannot write " + display.string();
        return RES_FAIL;
    }
    return RES_OK;
}
