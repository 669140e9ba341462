#pragma once

// <regex> for the tests. GCC 12 with sanitizer instrumentation reports -Wmaybe-uninitialized inside
// libstdc++'s own regex compiler (the moved-from state in _NFA::_M_insert_subexpr_begin/_end), a compiler
// fault fixed in GCC 13. The templates take the warning state of the place they are defined in, so it is
// switched off for this header's text only; our own code keeps the warning.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
