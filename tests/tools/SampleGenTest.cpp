#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

#include "tools/samplegen/Canvas.h"
#include "tools/samplegen/SamplePictures.h"
#include "tools/samplegen/SampleSounds.h"
#include "tools/samplegen/Study.h"

#include <yaml-cpp/yaml.h>

TEST(SampleGen, TheStudysThingsLieApartInSightEachCutFromTheDrawingWithItsClickAreaOnWhatShows)
{
    const CStudy& study = DrawnStudy();
    ASSERT_EQ(study.sprites.size(), 12u);
    const C3dxModel display = RoomDisplayModel(study, "room.png", "sheet.png");
    const C3dxModel collision = RoomCollisionModel(study);
    ASSERT_EQ(display.parts.size(), 14u);  // the room, the things, the arrow
    ASSERT_EQ(collision.parts.size(), 14u);
    // In sight: right of the menubar, above the toolbar (60 and 45 units of the sample).
    const CBox sight{60, 0, 1024, 723};
    // The scene's parts 1 to 12 (read when run through ctest) point the hint at each thing as drawn.
    const char* source = std::getenv("VD_SOURCE_DIR");
    const YAML::Node parts = source ? YAML::LoadFile(std::string(source) + "/data/levels/scene.yaml")["scene"]["parts"]
                                    : YAML::Node();
    for (size_t n = 0; n < study.sprites.size(); ++n) {
        const CStudySprite& sprite = study.sprites[n];
        if (parts.IsSequence()) {
            const YAML::Node part = parts[n + 1];
            EXPECT_EQ(part["x"].as<float>(), sprite.x) << n;
            EXPECT_EQ(part["y"].as<float>(), sprite.y) << n;
            EXPECT_EQ(part["radius"].as<float>(), sprite.radius) << n;
        }
        const CBox& box = sprite.box;
        EXPECT_TRUE(box.left >= sight.left && box.right <= sight.right && box.bottom <= sight.bottom) << n;
        EXPECT_LE(box.right - box.left, kStudyCell) << n;
        EXPECT_LE(box.bottom - box.top, kStudyCell) << n;
        // The display quad lies on the box and shows the sheet one pixel to a pixel.
        const C3dxVertex* quad = &display.vertices[display.parts[n + 1].record[1]];
        EXPECT_EQ(quad[0].position[0], box.left);
        EXPECT_EQ(quad[3].position[1], box.bottom);
        EXPECT_FLOAT_EQ((quad[3].uv[0] - quad[0].uv[0]) * kStudySheet, box.right - box.left) << n;
        EXPECT_FLOAT_EQ(quad[0].uv[1] * kStudySheet, sprite.sheetY) << n;
        // The click areas, two triangles each, cover only pixels the sprite shows opaque enough,
        // and no other thing's.
        ASSERT_FALSE(sprite.clickAreas.empty()) << n;
        EXPECT_EQ(collision.parts[n + 1].record[2], 4 * sprite.clickAreas.size());
        size_t clickable = 0, shown = 0, opaque = 0, unlike = 0;
        for (const CBox& area : sprite.clickAreas) {
            for (float y = area.top; y < area.bottom; ++y)
                for (float x = area.left; x < area.right; ++x, ++clickable)
                    shown += study.sheet.At(uint32_t(sprite.sheetX + x - box.left), uint32_t(sprite.sheetY + y - box.top)).a > 60;
            for (size_t other = 0; other < n; ++other)
                for (const CBox& theirs : study.sprites[other].clickAreas)
                    EXPECT_TRUE(area.right <= theirs.left || theirs.right <= area.left || area.bottom <= theirs.top ||
                                theirs.bottom <= area.top) << n << " overlaps " << other;
        }
        EXPECT_GE(shown * 100, clickable * 90) << n;
        EXPECT_GE(clickable, 150u) << n << " is too small to find";
        // The room picture lacks the thing: where the sprite is opaque the room shows something else.
        for (float y = box.top; y < box.bottom; ++y)
            for (float x = box.left; x < box.right; ++x) {
                const CRgba thing = study.sheet.At(uint32_t(sprite.sheetX + x - box.left), uint32_t(sprite.sheetY + y - box.top));
                const CRgba room = study.room.At(uint32_t(x), uint32_t(y));
                opaque += thing.a > 200;
                unlike += thing.a > 200 && std::abs(thing.r - room.r) + std::abs(thing.g - room.g) + std::abs(thing.b - room.b) > 30;
            }
        EXPECT_GE(unlike * 3, opaque * 2) << n;
    }
}

TEST(SampleGen, FilledContoursCoverWhatTheEvenOddRuleHolds)
{
    // A concave outline with a hole, filled row by row and sample by sample.
    const std::vector<std::vector<float>> shape = {{3.3f, 2.1f, 40.7f, 6.2f, 22.4f, 18.5f, 38.9f, 37.6f, 4.2f, 30.3f},
                                                   {8.5f, 8.5f, 16.2f, 9.1f, 12.3f, 20.8f}};
    CCanvas rows(44, 40);
    rows.FillContours(shape, [](float, float) { return CRgba{200, 100, 50, 255}; });
    size_t covered = 0;
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 44; ++x) {
            int inside = 0;
            for (int s = 0; s < 16; ++s) {
                bool in = false;
                for (const auto& contour : shape)
                    in ^= InsidePolygon(contour, x + (s % 4 + 0.5f) / 4, y + (s / 4 + 0.5f) / 4);
                inside += in;
            }
            EXPECT_EQ(rows.At(x, y).a, static_cast<uint8_t>(inside / 16.0f * 255.0f + 0.5f)) << x << ", " << y;
            covered += rows.At(x, y).a == 255;
        }
    EXPECT_GT(covered, 300u);
    EXPECT_EQ(rows.At(12, 12).a, 0) << "the hole";
}

TEST(SampleGen, EveryPictureHasItsOwnPathAndEverySoundIsA16BitWavThatLoopsCleanly)
{
    std::set<std::string> paths;
    for (const CSamplePicture& picture : SamplePictures())
        EXPECT_TRUE(paths.insert(picture.path).second) << picture.path;

    const std::vector<CSampleSound> sounds = SynthesiseSounds();
    ASSERT_EQ(sounds.size(), 11u);
    for (const CSampleSound& sound : sounds) {
        ASSERT_FALSE(sound.samples.empty()) << sound.name;
        EXPECT_LT(std::fabs(sound.samples.back()), 0.02f) << sound.name;
        float peak = 0.0f;
        for (float s : sound.samples)
            peak = std::max(peak, std::fabs(s));
        EXPECT_GT(peak, 0.05f) << sound.name;
        EXPECT_LE(peak, 1.0f) << sound.name;
    }
    const std::string wav = WavFileBytes({-2.0f, 0.5f});
    ASSERT_EQ(wav.size(), 48u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(static_cast<uint8_t>(wav[44]) | static_cast<uint8_t>(wav[45]) << 8, 0x8001);  // clipped to -1
}

namespace {

CCanvas Drawn(const std::string& path)
{
    for (const CSamplePicture& picture : SamplePictures()) {
        if (picture.path == path) {
            CCanvas canvas(picture.width, picture.height);
            picture.draw(canvas);
            return canvas;
        }
    }
    ADD_FAILURE() << "no picture " << path;
    return CCanvas(1, 1);
}

// Pixels that differ by more than a few levels between two square cells of a sheet.
size_t Differences(const CCanvas& sheet, uint32_t side, uint32_t a, uint32_t b)
{
    const uint32_t columns = sheet.Width() / side;
    size_t count = 0;
    for (uint32_t y = 0; y < side; ++y) {
        for (uint32_t x = 0; x < side; ++x) {
            const CRgba p = sheet.At((a % columns) * side + x, (a / columns) * side + y);
            const CRgba q = sheet.At((b % columns) * side + x, (b / columns) * side + y);
            count += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 24;
        }
    }
    return count;
}

} // namespace

TEST(SampleGen, ScreenPicturesAndPuzzlePicturesAreOpaque)
{
    for (const char* path : {"levels/backdrop.png", "levels/room.png", "dlg_body.png", "logos/editor.png", "logos/developer.png",
                             "levels/jigsaw.png", "levels/jigsaw_table.png", "levels/shoot.png", "menus/intro.0.png",
                             "menus/outro.0.png"}) {
        const CCanvas canvas = Drawn(path);
        size_t clear = 0;
        for (uint32_t y = 0; y < canvas.Height(); ++y) {
            for (uint32_t x = 0; x < canvas.Width(); ++x)
                clear += canvas.At(x, y).a != 255;
        }
        EXPECT_EQ(clear, 0u) << path;
    }
}

TEST(SampleGen, TheOutroSaysTheEndWhereTheIntroLeavesRoomForTheMenu)
{
    // Gold lettering below the middle of the screen, on the front layer only the outro's.
    auto gold = [](const CCanvas& front) {
        size_t n = 0;
        for (uint32_t y = 520; y < 680; ++y)
            for (uint32_t x = 0; x < front.Width(); ++x)
                n += front.At(x, y).r > 200 && front.At(x, y).g > 150 && front.At(x, y).b < 100;
        return n;
    };
    EXPECT_EQ(gold(Drawn("menus/intro.3.png")), 0u);
    EXPECT_GT(gold(Drawn("menus/outro.3.png")), 5000u);
}

TEST(SampleGen, EveryToolAndNavigationButtonLooksItsOwn)
{
    // The jigsaw's nine tools, the sliding game's six buttons and the menubar's four; the close,
    // next and previous buttons against each other and against a cell no button uses.
    for (const auto& [sheet, count] : {std::pair{"levels/jigsaw_tools.png", 9u}, {"levels/sliding_tools.png", 6u},
                                       {"textures/buttons.ingame.png", 4u}}) {
        const CCanvas tools = Drawn(sheet);
        for (uint32_t a = 0; a < count; ++a) {
            for (uint32_t b = 0; b < a; ++b)
                EXPECT_GT(Differences(tools, 128, a, b), 400u) << sheet << ": " << a << " and " << b;
        }
    }
    const CCanvas nav = Drawn("buttons.2.png");
    for (uint32_t a : {24u, 25u, 26u, 28u}) {
        for (uint32_t b : {24u, 25u, 26u, 28u, 27u}) {
            if (a != b) {
                EXPECT_GT(Differences(nav, 64, a, b), 300u) << a << " and " << b;
            }
        }
    }
}

TEST(SampleGen, TheDialogBackgroundVeilsTheSceneAndMarksThePenaltyWithAnHourglass)
{
    // Drawn black behind pop-ups only its alpha shows; in the click-abuse tint its colours do.
    const CCanvas background = Drawn("dlg_background.png");
    const CRgba veil = background.At(512, 40), box = background.At(200, 384), mark = background.At(512, 300);
    EXPECT_GT(veil.a, 100);
    EXPECT_LT(veil.a, box.a);
    EXPECT_LT(box.a, 255) << "the scene shows through";
    // The box holds what lies between the navigation margins: the more-games grid's corners, the
    // credits logos at the left edge; the navigation row stays veiled.
    for (const auto& [x, y] : {std::pair{30, 80}, {994, 688}, {20, 634}, {512, 690}})
        EXPECT_EQ(background.At(x, y).a, box.a) << x << ", " << y;
    EXPECT_EQ(background.At(512, 730).a, veil.a);
    EXPECT_EQ(veil.r + veil.g + veil.b, 3 * 255) << "a white ground tints to the penalty's colour";
    EXPECT_LT(mark.r + mark.g + mark.b, 3 * 100) << "the hourglass";
}
