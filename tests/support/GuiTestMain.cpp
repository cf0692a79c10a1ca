// Main for GUI tests: widgets need a QApplication before the first test runs.
#include <QApplication>

#include <gtest/gtest.h>

#include "support/ModalHelpers.h"
#include "toolkit/ProgramStyle.h"

namespace {

// Ends each test's modal answers with the test: an answer left waiting would otherwise take
// a window of a later test (seen with --gtest_repeat and --gtest_shuffle).
class ModalHandlerCheck final : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        if (const int missed = tests::CancelModalHandlers())
            ADD_FAILURE() << missed << " expected modal window(s) never showed";
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The program's own look, as the program entry installs it.
    tk::ApplyApplicationStyle();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalHandlerCheck);
    return RUN_ALL_TESTS();
}
