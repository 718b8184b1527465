/*
 * Installs a teller that shows a mail job's early end through ShowCommandError.
 */
#include "ui/members/MailJobFailures.h"

#include "members/MailJob.h"
#include "ui/common/CommandError.h"

void InstallMailJobFailureTeller() {
  SetMailJobFailureTeller(
      [](std::exception_ptr error) { ShowCommandError(error, "mail job ended early:", kMailJobEndedEarly); });
}
