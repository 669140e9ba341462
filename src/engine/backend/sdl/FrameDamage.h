#pragma once

#include "engine/backend/sdl/DrawList.h"

#include <vector>

namespace eng {

// Where the picture of a frame may differ from the one before it, as areas of the screen: the places of the
// draws that one frame has and the other has not (or has in another order, tint, place or texture version).
// Outside these areas both frames draw the same draws in the same order, so their pixels are the same. An
// area that reaches into a draw that must not be clipped (a scaled copy, triangles) takes in that whole draw.
// Two frames of different sizes or backgrounds, or areas that together cover most of the screen, give the
// whole screen; two equal frames give none.
std::vector<SDL_Rect> FrameDamage(const DrawList::Frame& before, const DrawList::Frame& now);

// Whether two recorded draws (each with its frame's vertices) draw the same pixels.
bool SameDraw(const DrawList::Frame& a, const DrawList::Command& x, const DrawList::Frame& b, const DrawList::Command& y);

} // namespace eng
