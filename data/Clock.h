#pragma once
// The program's clock. Everything that stamps a row or a number with "now"
// reads it here, so tests can hold time still.

#include <QDateTime>

#include <functional>

QDateTime Now();

// Replaces the clock (nullptr restores the system clock).
void SetClockForTesting(std::function<QDateTime()> clock);
