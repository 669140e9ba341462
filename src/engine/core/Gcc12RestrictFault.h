#pragma once

// GCC 12 at -O3 reports -Wrestrict inside libstdc++'s own std::string code for plain assignments and
// concatenations such as `s = "0"` or `"'" + path + "'"` (a compiler fault, fixed in GCC 13). A source file
// where that compiler stops on it includes this header; other compilers and versions keep the warning.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
