#pragma once

// GCC 12 checks some warnings after inlining, on paths through the standard library that the program can never
// take, and then reports code that is correct:
//   -Wrestrict on "text" + a temporary std::string, which prepends through std::string::insert (GCC bug 105329);
//   -Wmaybe-uninitialized on the value of a std::optional that is read only after checking that it holds one
//   (GCC bug 80635).
// QRL_GCC12_FALSE_POSITIVE_BEGIN("-Wrestrict") ... QRL_GCC12_FALSE_POSITIVE_END turns one such warning off between
// the two, under GCC 12 only, so that other compilers and later GCC versions still check that code. Each use says
// beside it why the compiler is wrong there. Prefer rewriting the code where an equally clear form avoids the
// warning: reserving a vector's final size before filling it, for example, avoids the bogus -Warray-bounds and
// -Wstringop-overflow that GCC 12 reports on a growing vector.

#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#define QRL_DETAIL_PRAGMA(text) _Pragma(#text)
#define QRL_GCC12_FALSE_POSITIVE_BEGIN(warning)                                                                        \
    _Pragma("GCC diagnostic push") QRL_DETAIL_PRAGMA(GCC diagnostic ignored warning)
#define QRL_GCC12_FALSE_POSITIVE_END _Pragma("GCC diagnostic pop")
#else
#define QRL_GCC12_FALSE_POSITIVE_BEGIN(warning)
#define QRL_GCC12_FALSE_POSITIVE_END
#endif
