// The engine's own invariants. A broken invariant is a bug of the engine, not bad input:
// it stops the program with the condition, the place and a message that says what to fix.
#pragma once

#include <cstdio>
#include <cstdlib>

#define MH_ASSERT(cond, msg)                                                                            \
  do {                                                                                                  \
    if (!(cond)) {                                                                                      \
      std::fprintf(stderr, "%s:%d: engine invariant broken: %s: %s\n", __FILE__, __LINE__, #cond, msg); \
      std::abort();                                                                                     \
    }                                                                                                   \
  } while (0)
