#pragma once

#include <string>

// Where the tests find the source tree's assets, their fixtures and the built programs. The paths live in
// one source file so that the rest of the tests compile the same wherever the tree is checked out.
namespace testpaths {

std::string AssetsDir();
std::string FixturesDir();
std::string CasinoBinary();
// The preload library that makes every whole-file lock of a program fail.
std::string NoFileLocksLibrary();
std::string ThrowRecorderBinary();

} // namespace testpaths
