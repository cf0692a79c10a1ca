// Shows the message windows and the clock on a real display and saves what the screen shows,
// for looking at the skins by eye. Not a test and not part of the program.
//
//   skin_shots <blue|orange> <short|long|confirm|clock> <out.png>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "app/toolkit/Canvas.h"
#include "app/toolkit/Fonts.h"
#include "app/toolkit/Window.h"
#include "skin/BuiltinSkins.h"
#include "skin/DigitClock.h"
#include "skin/MessageBoxes.h"
#include "skin/SkinFatalGui.h"
#include "skin/SkinFile.h"

using namespace Qt::StringLiterals;

namespace {

void GrabLater(const QString& out, int delayMs)
{
    QTimer::singleShot(delayMs, [out] {
        QScreen* screen = QGuiApplication::primaryScreen();
        screen->grabWindow(0).save(out);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        else
            QApplication::quit();
    });
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    tk::ApplyApplicationFont();
    skin::InstallGuiSkinFatalHandler();
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: skin_shots <blue|orange> <short|long|confirm|clock> <out.png>\n");
        return 2;
    }
    const QString skinName = QString::fromLocal8Bit(argv[1]);
    const QString what = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    skin::LoadSkin(skin::BuiltinSkin(skinName), skin::SkinVersionText());

    if (what == u"short") {
        GrabLater(out, 1200);
        skin::ShowMessage(u"保存成功！"_s);
    } else if (what == u"long") {
        GrabLater(out, 1200);
        skin::ShowMessage(
            u"数据库文件已经压缩完毕，原文件已备份到程序目录下的备份文件夹中，请检查。"_s);
    } else if (what == u"confirm") {
        GrabLater(out, 1200);
        skin::AskConfirm(u"确定要删除选中的联系人吗？"_s);
    } else if (what == u"clock") {
        auto* window = new tk::Window;
        window->Resize(240, 60);
        auto* holder = new tk::Canvas(window);
        holder->SetVisible(false);
        auto* face = new tk::Canvas(window);
        face->SetGeometry(10, 20, 218, 22);
        face->SetBackgroundColor(QColor(0xF8, 0xF4, 0xD0));
        face->Clear();
        skin::DigitClock clock;
        QImage facePicture;
        QImage strip = skin::BuiltinClockStripImage();
        clock.Prepare(*window, *holder, *face, facePicture, false, strip, true);
        clock.DrawTime(*holder, *face);
        window->Move(400, 300);
        window->LoadModeless();
        GrabLater(out, 1200);
        return app.exec();
    }
    return 0;
}
