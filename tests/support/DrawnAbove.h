#pragma once

#include <string>
#include <vector>

namespace eng {
class Object;
}

// What the player sees over a dialog or popup, read from the frame as the renderer would draw it: every
// image or text that is drawn later than `popup` (a later canvas, a later sibling in its own canvas) and
// lies over the popup's rect, and every camera whose 3D picture is drawn after the popup's canvas while it
// has cubes or flat pictures to show. Each entry names the object ("OfflineCanvas/OfflineGame/...") or the
// camera ("camera TableCamera"). Objects named in `mayCover` (and what they hold) are left out: a notice,
// say, is drawn over everything on purpose. Run it after a frame has laid the screen out.
std::vector<std::string> ElementsDrawnAbove(const eng::Object& popup, const std::vector<std::string>& mayCover = {});

// The texts under `root` (active, showing something) that do not fit their rects at the size they are
// drawn at, each as "PATH: WxH in WxH" in canvas units. It measures with the UI system's text measurer, so
// the answer is exact only in a world with a real renderer.
std::vector<std::string> TextsThatOverflow(const eng::Object& root);
