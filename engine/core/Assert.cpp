/*
 * Routes a failed check through one replaceable global handler, then ends the program.
 */
#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace ash {

namespace {
void DefaultHandler(const char* expression, const char* message, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: assertion failed: %s (%s)\n", file, line, message, expression);
  std::fflush(stderr);
}
AssertHandler gHandler = DefaultHandler;
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
  AssertHandler previous = gHandler;
  // Null becomes the default, so gHandler can be called without a test.
  gHandler = handler ? handler : DefaultHandler;
  return previous;
}

void AssertFailed(const char* expression, const char* message, const char* file, int line) {
  gHandler(expression, message, file, line);
  // Keeps the noreturn promise when a handler returns; one that throws never gets here.
  std::abort();
}

}  // namespace ash
