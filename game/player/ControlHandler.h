#pragma once
#include <string_view>

// A component whose operations on-screen controls run, able to tell ahead of a press
// whether that press would act (the same tests the operation makes before it acts), so
// that a control can show only where it does something.
class ControlHandler {
 public:
  virtual ~ControlHandler() = default;
  // Whether running the operation of that name now would act; false for names it
  // does not bind.
  virtual bool WouldAct(std::string_view operation) const = 0;
};
