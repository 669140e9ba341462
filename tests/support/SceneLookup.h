#pragma once

#include "support/HeadlessWorld.h"

#include <string>
#include <string_view>

namespace eng {
class Object;
}

// The object at `path` in `world`; when there is none, a failure of the running test and a stand-in
// object, so that the test goes on and reports what else is wrong.
eng::Object& ObjectAt(const HeadlessWorld& world, std::string_view path);
// The text of the label at `path`; "<no text>" when the object has none.
std::string TextAt(const HeadlessWorld& world, std::string_view path);
