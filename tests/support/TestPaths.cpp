/*
 * Turns path macros into strings; each macro must be defined when this file is compiled, or the
 * build stops.
 */
#include "support/TestPaths.h"

namespace testpaths {

std::string AssetsDir() { return CASINO_SOURCE_ASSETS_DIR; }
std::string FixturesDir() { return CASINO_TEST_FIXTURES_DIR; }
std::string CasinoBinary() { return CASINO_BINARY; }
std::string NoFileLocksLibrary() { return NO_FILE_LOCKS_LIBRARY; }
std::string ThrowRecorderBinary() { return THROW_RECORDER_BINARY; }

} // namespace testpaths
