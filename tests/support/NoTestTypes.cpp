/*
 * Gives the test runner an empty hook that registers no types.
 */
#include "tests/support/TestMain.h"

void ash::test::RegisterTestTypes() {}
