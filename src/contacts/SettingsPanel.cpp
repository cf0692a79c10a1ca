#include "contacts/SettingsPanel.h"

#include "base/Platform.h"
#include "base/ProgramState.h"
#include "base/Settings.h"
#include "contacts/MainWindow.h"
#include "skin/Painters.h"

using namespace Qt::StringLiterals;

namespace {

void TurnAutoStartOn(MainWindow& window)
{
    CurrentPlatform().WriteAutoStart(AutoStartName(), AutoStartArguments());
    skin::MainPainter().SetCheck(*window.ui.随机启动按钮, true, true);
    Program().AutoStartOn = 1;
}

} // namespace

void ToggleShowQueryAtStart(MainWindow& window)
{
    skin::SkinPainter& painter = skin::MainPainter();
    if (Program().ShowQueryAtStart == 1) {
        WriteSetting(u"txl"_s, u"cxck"_s, u"0"_s);
        Program().ShowQueryAtStart = painter.SetCheck(*window.ui.显示查询窗口按钮, false, true);
        return;
    }
    WriteSetting(u"txl"_s, u"cxck"_s, u"1"_s);
    painter.SetCheck(*window.ui.显示查询窗口按钮, true, true);
    Program().ShowQueryAtStart = 1;
    if (Program().AutoStartOn == 0)
        TurnAutoStartOn(window);
}

void ToggleAutoStart(MainWindow& window)
{
    if (Program().AutoStartOn == 1) {
        CurrentPlatform().DeleteAutoStart(AutoStartName());
        skin::MainPainter().SetCheck(*window.ui.随机启动按钮, false, true);
        Program().AutoStartOn = 0;
        return;
    }
    TurnAutoStartOn(window);
}
