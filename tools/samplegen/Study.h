#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/ObjectFileWriter.h"
#include "tools/samplegen/Painter.h"

// The study of the hidden-object scene: the room picture with everything but the findable
// things, and each findable thing as a sprite cut from the same drawing, less what covers it,
// with its click area along the pixels it shows.

constexpr uint32_t kStudyWidth = 1024;
constexpr uint32_t kStudyHeight = 768;
// The sprites' sheet: a cell of kStudyCell pixels per thing, row by row, then the arrow.
constexpr uint32_t kStudySheet = 512;
constexpr uint32_t kStudyCell = 128;

struct CStudySprite {
    CBox box;                     // where the sprite lies in the room, whole pixels
    std::vector<CBox> clickAreas;  // boxes covering the pixels of the thing that show
    float x, y, radius;           // the thing's middle and half its larger side, for the hint
    float sheetX, sheetY;         // the sprite's top left corner in the sheet, in the middle of its cell
};

struct CStudy {
    CCanvas room{kStudyWidth, kStudyHeight};
    CCanvas sheet{kStudySheet, kStudySheet};
    std::vector<CStudySprite> sprites;  // the findable things in the order of the scene's parts 1 to 12
};

// The whole study in painter's order.
void DrawStudy(CPainter& painter);
// The study drawn once.
const CStudy& DrawnStudy();

// The arrow that leads out of the room, and its outline pointing right within a box.
constexpr CBox kRoomArrow = {930, 290, 1010, 360};
std::vector<float> ArrowOutline(const CBox& box);

// The room's display object: part 0 the room picture over the whole screen, then one quad per
// thing over its sprite's box, cut one pixel to a pixel from its cell of the sheet, then the
// arrow over kRoomArrow from the next cell. Screen units, y down, z 0.
C3dxModel RoomDisplayModel(const CStudy& study, const std::string& roomPicture, const std::string& objectSheet);
// The collision object: part 0 the whole room as two triangles, then each thing's click areas
// as two triangles each, then the arrow's box.
C3dxModel RoomCollisionModel(const CStudy& study);
