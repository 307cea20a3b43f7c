#pragma once

namespace ash {

// Called when an ASH_ASSERT fails: a bug in the program, never bad data (bad data
// gets a Result). The default handler prints the failure and aborts; a test may
// install one that throws. If a handler returns, the program aborts anyway.
using AssertHandler = void (*)(const char* expression, const char* message, const char* file, int line);
// Installs handler (null: the default) and returns the previous one.
AssertHandler SetAssertHandler(AssertHandler handler);
[[noreturn]] void AssertFailed(const char* expression, const char* message, const char* file, int line);

}  // namespace ash

// Checked in every build: the cost is one branch, and a broken invariant found in a
// release run is worth more than the branch.
#define ASH_ASSERT(condition, message) \
  ((condition) ? void(0) : ::ash::AssertFailed(#condition, message, __FILE__, __LINE__))
