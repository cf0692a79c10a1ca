// Main for GUI tests: widgets need a QApplication before the first test runs.
#include <QApplication>

#include <gtest/gtest.h>

#include "toolkit/ProgramStyle.h"

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own look, as the program entry installs it.
    tk::ApplyApplicationStyle();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
