#pragma once
// Device steps that each must have their turn even when one before them
// failed: the drawer kick before a drawn receipt, the customer display before
// the sale's receipt. run() keeps a step's failure and goes on; finish()
// throws what failed once every step has run: the one error as it was, or
// several as one DeviceError telling them in the order they happened.
//
//   DeviceSteps steps;
//   steps.run([&] { ShowKeXian(QLatin1Char('4'), change); });
//   steps.run([&] { PrintXiaoPiaoCopies(lines, copies); });
//   steps.finish();

#include "data/DeviceError.h"

#include <exception>
#include <utility>
#include <vector>

class DeviceSteps {
public:
  template <typename Step> void run(Step &&step) {
    try {
      std::forward<Step>(step)();
    } catch (const OperationError &failure) {
      failures_.push_back(failure);
      first_ = first_ ? first_ : std::current_exception();
    }
  }

  void finish() const {
    if (failures_.size() == 1)
      std::rethrow_exception(first_);
    if (!failures_.empty())
      throw DeviceError(failures_);
  }

private:
  std::vector<OperationError> failures_;
  std::exception_ptr first_;
};
