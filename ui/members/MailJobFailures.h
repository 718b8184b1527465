#pragma once
// A mail job that an error ended before its last mail (members/MailJob.h)
// is told as every command's error is: the box of the windows' error path
// with kMailJobEndedEarly (or the error's own message, the database busy),
// its detail in the log. The program installs this at start-up.

void InstallMailJobFailureTeller();
