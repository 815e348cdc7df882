/*
 * Draws sample pictures on a software RGBA canvas whose pixels are kept row by row, top row first.
 * All painting goes through Blend, which mixes a colour over a pixel by a share of the pixel the
 * shape covers. FillWhere finds that share by testing an inside rule at 4 x 4 sample points, while
 * FillContours finds it by scanning polygon edges along rows of samples. The rectangle, rounded
 * rectangle, disc, ring, gradient and button helpers are inside rules passed to FillWhere, and
 * FillPolygon uses FillContours. SavePng hands the pixel buffer to the engine's texture object for
 * writing.
 */
#include "tools/samplegen/Canvas.h"

#include <algorithm>
#include <cmath>

#include "base/WideString.h"
#include "engine3d/TextureRaw.h"

namespace {

// Samples per axis, so a pixel's share moves in steps of 1/16.
constexpr int kSamples = 4;

uint8_t Channel(float value)
{
    // Clamps and then rounds by adding 0.5 before truncating: 127.6 gives 128, -3 gives 0 and 300
    // gives 255.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f);
}

} // namespace

CRgba Mix(CRgba a, CRgba b, float t)
{
    // The channels promote to int, so y - x may be negative; halfway between 0 and 255 gives
    // 127.5, which rounds to 128.
    auto mix = [t](uint8_t x, uint8_t y) { return Channel(x + (y - x) * t); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

CRgba Shade(CRgba colour, float factor)
{
    return {Channel(colour.r * factor), Channel(colour.g * factor), Channel(colour.b * factor), colour.a};
}

CBox BoundingBox(const std::vector<float>& xy)
{
    // The box starts inverted so the first point sets all four sides; with no point it stays
    // inverted, with left greater than right.
    CBox box{1e9f, 1e9f, -1e9f, -1e9f};
    // A trailing odd float is ignored.
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        box = {std::min(box.left, xy[i]), std::min(box.top, xy[i + 1]), std::max(box.right, xy[i]),
               std::max(box.bottom, xy[i + 1])};
    return box;
}

bool InsidePolygon(const std::vector<float>& xy, float x, float y)
{
    bool inside = false;
    const size_t count = xy.size() / 2;
    // Casts a ray to the right: each edge that straddles y and crosses it right of x flips the
    // result. For an empty list the loop never runs, so j's wrapped start is unused and the result
    // is false.
    for (size_t i = 0, j = count - 1; i < count; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        // The straddle test runs first, so yi and yj differ whenever the division runs.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// Every pixel starts transparent black.
CCanvas::CCanvas(uint32_t width, uint32_t height)
    : m_width(width), m_height(height), m_pixels(size_t(width) * height, CRgba{0, 0, 0, 0})
{
}

CRgba CCanvas::At(uint32_t x, uint32_t y) const
{
    // There is no bounds check; callers must keep x below the width and y below the height.
    return m_pixels[size_t(y) * m_width + x];
}

void CCanvas::Set(uint32_t x, uint32_t y, CRgba colour)
{
    m_pixels[size_t(y) * m_width + x] = colour;
}

void CCanvas::Fill(CRgba colour)
{
    std::fill(m_pixels.begin(), m_pixels.end(), colour);
}

void CCanvas::Blend(uint32_t x, uint32_t y, CRgba colour, float share)
{
    CRgba& to = m_pixels[size_t(y) * m_width + x];
    // The colour's alpha is scaled by the covered share, and the old pixel keeps what is left:
    // opaque red at share 0.5 over opaque blue gives a = 0.5, kept = 0.5 and alpha 1, so red and
    // blue both come to 128.
    const float a = share * colour.a / 255.0f;
    const float kept = to.a / 255.0f * (1.0f - a);
    const float alpha = a + kept;
    // Skips the pixel when both alphas are zero, so the division below never divides by zero.
    if (alpha <= 0.0f)
        return;
    auto over = [&](uint8_t src, uint8_t dst) { return Channel((src * a + dst * kept) / alpha); };
    to = {over(colour.r, to.r), over(colour.g, to.g), over(colour.b, to.b), Channel(alpha * 255.0f)};
}

void CCanvas::FillWhere(const CBox& box, const Inside& inside, const Paint& paint)
{
    // Floor and ceil take in pixels the box only partly covers, and the range is clipped to the
    // canvas.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.top)));
    const int x1 = std::min(static_cast<int>(m_width), static_cast<int>(std::ceil(box.right)));
    const int y1 = std::min(static_cast<int>(m_height), static_cast<int>(std::ceil(box.bottom)));
    // 0.125 and 0.875 are the centres of the outer samples of the 4 x 4 grid.
    constexpr float kNear = 0.5f / kSamples, kFar = 1.0f - kNear;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // The four outer samples agreeing stand for all sixteen: exact for convex shapes.
            const int corners = inside(x + kNear, y + kNear) + inside(x + kFar, y + kNear) + inside(x + kNear, y + kFar) +
                                inside(x + kFar, y + kFar);
            // With one to three corners inside, the count starts at zero and all sixteen samples
            // are tested.
            int covered = corners == 4 ? kSamples * kSamples : 0;
            if (corners % 4 != 0) {
                for (int s = 0; s < kSamples * kSamples; ++s)
                    covered += inside(x + (s % kSamples + 0.5f) / kSamples, y + (s / kSamples + 0.5f) / kSamples);
            }
            // Pixels with no coverage are left alone; the paint is taken at the pixel centre.
            if (covered > 0)
                Blend(x, y, paint(x + 0.5f, y + 0.5f), covered / float(kSamples * kSamples));
        }
    }
}

void CCanvas::FillContours(const std::vector<std::vector<float>>& contours, const Paint& paint, const CBox* clip)
{
    // The union of the contours' boxes, cut to clip when it is given.
    CBox box{1e9f, 1e9f, -1e9f, -1e9f};
    for (const std::vector<float>& xy : contours) {
        const CBox part = BoundingBox(xy);
        box = {std::min(box.left, part.left), std::min(box.top, part.top), std::max(box.right, part.right),
               std::max(box.bottom, part.bottom)};
    }
    if (clip)
        box = {std::max(box.left, clip->left), std::max(box.top, clip->top), std::min(box.right, clip->right),
               std::min(box.bottom, clip->bottom)};
    const int x0 = std::max(0, static_cast<int>(std::floor(box.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.top)));
    const int x1 = std::min(static_cast<int>(m_width), static_cast<int>(std::ceil(box.right)));
    const int y1 = std::min(static_cast<int>(m_height), static_cast<int>(std::ceil(box.bottom)));
    // Also returns when there are no contours, since the box then stays inverted.
    if (x0 >= x1 || y0 >= y1)
        return;
    // Samples covered in each pixel of the current row, from 0 to 16.
    std::vector<int> covered(static_cast<size_t>(x1 - x0));
    std::vector<float> crossings;
    for (int y = y0; y < y1; ++y) {
        std::fill(covered.begin(), covered.end(), 0);
        for (int row = 0; row < kSamples; ++row) {
            // The even-odd rule of InsidePolygon along one row of samples.
            const float sy = y + (row + 0.5f) / kSamples;
            crossings.clear();
            for (const std::vector<float>& xy : contours) {
                const size_t count = xy.size() / 2;
                for (size_t i = 0, j = count - 1; i < count; j = i++) {
                    const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
                    // Crossings from all contours go into one list, so the even-odd rule also
                    // applies across contours and overlapping areas cancel.
                    if ((yi > sy) != (yj > sy))
                        crossings.push_back((xj - xi) * (sy - yi) / (yj - yi) + xi);
                }
            }
            std::sort(crossings.begin(), crossings.end());
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                // Samples x + (s + 0.5) / kSamples with crossings[k] <= sample < crossings[k + 1].
                const int first = static_cast<int>(std::ceil((crossings[k] - x0) * kSamples - 0.5f));
                const int last = static_cast<int>(std::ceil((crossings[k + 1] - x0) * kSamples - 0.5f));
                // Clamped to this row's samples; s / kSamples is the pixel column.
                for (int s = std::max(first, 0); s < std::min(last, (x1 - x0) * kSamples); ++s)
                    ++covered[static_cast<size_t>(s / kSamples)];
            }
        }
        for (int x = x0; x < x1; ++x) {
            const int count = covered[static_cast<size_t>(x - x0)];
            if (count > 0)
                Blend(x, y, paint(x + 0.5f, y + 0.5f), count / float(kSamples * kSamples));
        }
    }
}

void CCanvas::FillWhere(const CBox& box, const Inside& inside, CRgba colour)
{
    // Wraps the colour in a paint that ignores its point.
    FillWhere(box, inside, [colour](float, float) { return colour; });
}

void CCanvas::FillRect(const CBox& box, CRgba colour)
{
    // A half-open test, so the right and bottom edges are outside.
    FillWhere(box, [&](float x, float y) { return x >= box.left && x < box.right && y >= box.top && y < box.bottom; },
              colour);
}

void CCanvas::FillRoundRect(const CBox& box, float radius, CRgba colour)
{
    FillWhere(box, [&](float x, float y) {
        // dx and dy measure how far a point lies past the corner square of side radius; both are
        // zero along the straight edges, so only the corners are rounded.
        const float dx = std::max({box.left + radius - x, x - (box.right - radius), 0.0f});
        const float dy = std::max({box.top + radius - y, y - (box.bottom - radius), 0.0f});
        return x >= box.left && x < box.right && y >= box.top && y < box.bottom && dx * dx + dy * dy <= radius * radius;
    }, colour);
}

void CCanvas::FillDisc(float x, float y, float radius, CRgba colour)
{
    // A negative inner radius means no hole.
    FillRing(x, y, -1.0f, radius, colour);
}

void CCanvas::FillRing(float x, float y, float inner, float outer, CRgba colour)
{
    // With in2 at -1, d > in2 always holds; otherwise points exactly on the inner circle fall in
    // the hole.
    const float in2 = inner < 0.0f ? -1.0f : inner * inner;
    FillWhere({x - outer, y - outer, x + outer, y + outer}, [=](float px, float py) {
        const float d = (px - x) * (px - x) + (py - y) * (py - y);
        return d <= outer * outer && d > in2;
    }, colour);
}

void CCanvas::FillPolygon(const std::vector<float>& xy, CRgba colour)
{
    FillContours({xy}, [colour](float, float) { return colour; });
}

void CCanvas::VerticalGradient(const CBox& box, CRgba top, CRgba bottom)
{
    // Kept at least 1 so a flat box does not divide by zero.
    const float height = std::max(box.bottom - box.top, 1.0f);
    FillWhere(box, [&](float x, float y) { return x >= box.left && x < box.right && y >= box.top && y < box.bottom; },
              [&](float, float y) { return Mix(top, bottom, (y - box.top) / height); });
}

void CCanvas::Button(const CBox& box, CRgba colour)
{
    // For a 100 x 40 box: radius 10, then rim max(2, 2.5) = 2.5 and inner radius 7.5, so the
    // face's corners follow the dark outer shape.
    const float radius = std::min(box.right - box.left, box.bottom - box.top) * 0.25f;
    FillRoundRect(box, radius, Shade(colour, 0.45f));
    const float rim = std::max(2.0f, radius * 0.25f);
    const CBox face{box.left + rim, box.top + rim, box.right - rim, box.bottom - rim};
    const float height = face.bottom - face.top;
    const float inner = std::max(radius - rim, 1.0f);
    // No bounds test is needed: points outside the face lie more than inner from its corner
    // squares.
    FillWhere(face, [&](float x, float y) {
        const float dx = std::max({face.left + inner - x, x - (face.right - inner), 0.0f});
        const float dy = std::max({face.top + inner - y, y - (face.bottom - inner), 0.0f});
        return dx * dx + dy * dy <= inner * inner;
    }, [&](float, float y) { return Mix(Shade(colour, 1.35f), Shade(colour, 0.8f), (y - face.top) / height); });
}

void CCanvas::Draw(const CCanvas& picture, int x, int y)
{
    for (uint32_t py = 0; py < picture.m_height; ++py) {
        for (uint32_t px = 0; px < picture.m_width; ++px) {
            const int tx = x + static_cast<int>(px), ty = y + static_cast<int>(py);
            // Pixels falling off this canvas are skipped; share 1 leaves the picture's own alpha
            // to decide.
            if (tx >= 0 && ty >= 0 && tx < static_cast<int>(m_width) && ty < static_cast<int>(m_height))
                Blend(tx, ty, picture.At(px, py), 1.0f);
        }
    }
}

Result CCanvas::SavePng(const std::string& path) const
{
    C3DTextureRaw raw(nullptr);
    // Passes the CRgba buffer as 32-bit pixels in r, g, b, a byte order.
    Result result = raw.CreateFromPixels(static_cast<uint16_t>(m_width), static_cast<uint16_t>(m_height), 32,
                                         reinterpret_cast<const uint8_t*>(m_pixels.data()));
    if (Succeeded(result))
        result = raw.SaveToFile(Utf8ToUtf16(path).c_str());
    // The texture is released whether or not saving worked; the creation or save result is
    // returned.
    IgnoreResult(raw.Release());
    return result;
}
