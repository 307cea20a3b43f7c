// The result of load and set-up calls, and the assert for what can only be a bug.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Assert.h"
#include "engine/core/Result.h"

namespace ash {
namespace {

// Checks Result and the assert that guards its value. Parse supplies both outcomes, a move-only
// value from 0 upwards and a message for negative numbers. Throw serves as assert handler and
// turns a failed assertion into an exception that a test can catch and read, while the default
// handler aborts and therefore runs in a death test.
void Throw(const char* expression, const char* message, const char*, int) {
  throw std::logic_error(std::string(message) + " [" + expression + "]");
}

Result<std::unique_ptr<int>> Parse(int n) {
  if (n < 0) return Fail("negative: " + std::to_string(n));
  return std::make_unique<int>(n);
}

TEST(Result, CarriesAValueOrTheMessageOfAFailure) {
  Result<std::unique_ptr<int>> good = Parse(4);
  ASSERT_TRUE(good);
  EXPECT_EQ(**good, 4);
  EXPECT_EQ(good.error(), "");
  std::unique_ptr<int> taken = std::move(good.value());  // move-only values come out whole
  EXPECT_EQ(*taken, 4);

  Result<std::unique_ptr<int>> bad = Parse(-2);
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.error(), "negative: -2");

  Result<> done = Ok();
  Result<> failed = Fail("");
  EXPECT_TRUE(done);
  EXPECT_FALSE(failed) << "a failure is a failure even with an empty message";
}

TEST(Assert, ReadingTheValueOfAFailureGoesToTheReplaceableHandler) {
  AssertHandler previous = SetAssertHandler(&Throw);
  Result<int> bad = Fail("no value");
  try {
    (void)bad.value();
    ADD_FAILURE() << "the handler was not called";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("the value of a failed Result was read"), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("ok()"), std::string::npos) << "names the expression: " << e.what();
  }
  // SetAssertHandler returns the handler it replaces, so this line puts the old one back for later
  // tests and also shows that Throw was still installed.
  EXPECT_EQ(SetAssertHandler(previous), &Throw);
}

TEST(AssertDeathTest, TheDefaultHandlerAborts) {
  // The statement runs in a child process, so the abort does not end the test program.
  EXPECT_DEATH(ASH_ASSERT(1 + 1 == 3, "arithmetic broke"), "assertion failed: arithmetic broke");
}

}  // namespace
}  // namespace ash
