// What a line of the program's log costs (data/ProgramLog.h): the same
// warnings written through the program's handler (the log file, and on to
// standard error) and through Qt's default handler alone (standard error),
// the floor. Standard error goes to /dev/null, as the desktop starter's
// does. Every round writes a batch of lines through each, in turns, so a
// busy machine slows both alike; the log moves aside at its 1 MB as it
// does in the shop.
//
// It prints each one's cost per line and the ratio of the two.
#include "bench/BenchSupport.h"
#include "data/ProgramLog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace bench;

constexpr int kLinesPerBatch = 1000;

QString logFolder;
Figure lineFigure;

// Warnings as the program writes them: a failed command's detail, a
// setting, a job's end and an error carrying its statement.
void writeBatch() {
  for (int i = 0; i < kLinesPerBatch; ++i) {
    switch (i % 4) {
    case 0:
      qWarning().noquote() << "redeeming points:"
                           << "no such table: JiFenRecord";
      break;
    case 1:
      qWarning() << "storing Form_Main_Height" << 480 + i;
      break;
    case 2:
      qInfo().noquote() << "mail job" << i << "ended early: database is locked";
      break;
    case 3:
      qWarning().noquote() << "saving the sale:"
                           << "UNIQUE constraint failed: Sell.ID\n"
                           << "INSERT INTO Sell (SellNum, JinE) VALUES (:SellNum, :JinE)";
      break;
    }
  }
}

void defaultHandlerBatch() {
  qInstallMessageHandler(nullptr);
  writeBatch();
}

void programLogBatch() {
  InstallProgramLog(logFolder);
  writeBatch();
  RemoveProgramLog();
}

void BM_LogLines(benchmark::State &state) {
  int iteration = 0;
  for (auto _ : state)
    timeAlternating(iteration++, lineFigure, defaultHandlerBatch, programLogBatch);
  report(state, lineFigure);
}
BENCHMARK(BM_LogLines)->Unit(benchmark::kMillisecond)->Iterations(60);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (!startBenchmarks(argc, argv))
    return 1;
  QTemporaryDir folder;
  logFolder = folder.path();
  // The figures go to standard output; the lines, to nowhere.
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  const int savedError = ::dup(STDERR_FILENO);
  ::dup2(nowhere, STDERR_FILENO);
  benchmark::RunSpecifiedBenchmarks();
  ::dup2(savedError, STDERR_FILENO);
  ::close(nowhere);
  ::close(savedError);

  if (!lineFigure.work.empty()) {
    const double work = median(lineFigure.work) / kLinesPerBatch * 1e6;
    const double floor = median(lineFigure.floor) / kLinesPerBatch * 1e6;
    std::printf("\nmachine load %s\n", MachineLoad().toUtf8().constData());
    std::printf("a line of the program's log: %.2f us = %.2fx Qt's default handler (%.2f us)\n", work,
                work / floor, floor);
  }
  benchmark::Shutdown();
  return 0;
}
