// One main for every test program, on the offscreen platform, so operations
// and windows can be tested without a display. Tests of windows get a
// QApplication; tests of operations a QGuiApplication, which is all their
// fonts, pictures and painting need, so they link no widgets.
#ifdef TSY_TEST_WINDOWS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  TestApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
