#pragma once
#include <cstddef>
#include <vector>

#include "tools/samplegen/Painter.h"

// The brass of the study's lamp, frames and fittings.
constexpr CRgba kBrass{178, 138, 64, 255};

// A findable thing of the study: its name, where and how it lies, and how it is drawn around
// its own middle.
struct CStudyThing {
    const char* name;
    float x, y;   // middle in the room, pixels
    float angle;  // turn, radians
    float scale;
    void (*draw)(CPainter&);
};

// The twelve, in the order of the scene's parts 1 to 12.
const std::vector<CStudyThing>& StudyThings();

// Thing n at its place, as a findable thing of the painter.
void DrawStudyThing(CPainter& painter, size_t n);
