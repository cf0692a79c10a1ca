// Shows the message windows and the clock on a real display and saves what the screen shows,
// for looking at the skins by eye. Not a test and not part of the program.
//
//   skin_shots <blue|orange> <short|long|confirm|clock|faces> <out.png>
//   skin_shots <blue|orange> text <out.png> <message>
//   skin_shots <blue|orange> ask <out.png> <question>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include "skin/BuiltinSkins.h"
#include "skin/DigitClock.h"
#include "skin/MessageBoxes.h"
#include "skin/SkinFatalGui.h"
#include "skin/SkinFile.h"
#include "skin/SkinPainter.h"
#include "toolkit/Canvas.h"
#include "toolkit/Fonts.h"
#include "toolkit/PictureButton.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;

namespace {

// Sets a one-shot timer and returns at once, so it must be called before whatever starts the event
// loop. The callback runs inside the loop active at that time: that of a modal message window, or
// app.exec() in the clock and faces branches.
void GrabLater(const QString& out, int delayMs)
{
    // The path is captured by value because this function has returned long before the timer
    // fires; a reference would dangle by then.
    QTimer::singleShot(delayMs, [out] {
        QScreen* screen = QGuiApplication::primaryScreen();
        // Window id 0 stands for the whole screen, so anything else visible there is in the
        // picture too. The image format follows from the suffix of the output name.
        screen->grabWindow(0).save(out);
        // Closing the modal window lets the message call in main return, and the program then runs
        // on to its end. With no modal window, quit() ends app.exec() instead.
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
    // Four entries are the program name and three arguments. The text and ask branches read
    // argv[4] and so check for a fifth themselves.
    if (argc < 4) {
        std::fprintf(
            stderr, "usage: skin_shots <blue|orange> <short|long|confirm|clock|faces> <out.png>\n");
        return 2;
    }
    const QString skinName = QString::fromLocal8Bit(argv[1]);
    const QString what = QString::fromLocal8Bit(argv[2]);
    const QString out = QString::fromLocal8Bit(argv[3]);
    // The skin is loaded before the branches below, since they show or paint skinned windows.
    skin::LoadSkin(skin::BuiltinSkin(skinName), skin::SkinVersionText());

    if (what == u"short") {
        GrabLater(out, 1200);
        skin::ShowMessage(u"保存成功！"_s);
    } else if (what == u"long") {
        GrabLater(out, 1200);
        skin::ShowMessage(
            u"数据库文件已经压缩完毕，原文件已备份到程序目录下的备份文件夹中，请检查。"_s);
    } else if (what == u"text" && argc > 4) {
        GrabLater(out, 1200);
        skin::ShowMessage(QString::fromLocal8Bit(argv[4]));
    } else if (what == u"ask" && argc > 4) {
        GrabLater(out, 1200);
        // A shell hands over \n as two characters, a backslash and an n; here they become a real
        // line break, so a\nb is asked on two lines.
        skin::AskConfirm(QString::fromLocal8Bit(argv[4]).replace(u"\\n"_s, u"\n"_s));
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
        // The clock and both images are locals of this branch and stay alive until app.exec()
        // returns, as long as the window is on screen.
        skin::DigitClock clock;
        QImage facePicture;
        QImage strip = skin::BuiltinClockStripImage();
        clock.Prepare(*window, *holder, *face, facePicture, false, strip, true);
        clock.DrawTime(*holder, *face);
        window->Move(400, 300);
        window->LoadModeless();
        GrabLater(out, 1200);
        return app.exec();
    } else if (what == u"faces") {
        // Text faces of several sizes, an icon-only and a caption-only face, check and
        // title-strip buttons, the second row disabled.
        auto* window = new tk::Window;
        window->Resize(600, 150);
        auto* scratchA = new tk::Canvas(window);
        auto* scratchB = new tk::Canvas(window);
        scratchA->SetVisible(false);
        scratchB->SetVisible(false);
        struct Face {
            QString tag;
            int width, height;
        };
        // The widths add up to 471 and the gaps between the eleven faces to 80, so from left = 10
        // the last one ends at 561, inside the 600 wide window.
        const QList<Face> faces = {{u"T确定图标确定"_s, 55, 22},
                                   {u"T取消图标取消"_s, 64, 28},
                                   {u"T查询图标查询"_s, 80, 24},
                                   {u"T备份图标备份"_s, 100, 30},
                                   {u"T登录图标登录"_s, 40, 20},
                                   {u"M帮助图标"_s, 24, 24},
                                   {u"确定"_s, 48, 21},
                                   {u"S1"_s, 15, 15},
                                   {u"S0"_s, 15, 15},
                                   {u"X下拉"_s, 15, 15},
                                   {u"X关闭"_s, 15, 15}};
        for (int row = 0; row < 2; ++row) {
            int left = 10;
            for (const Face& f : faces) {
                auto* button = new tk::PictureButton(window);
                button->SetTag(f.tag);
                // The rows start at 20 and 80; the tallest face is 30 high, so they do not touch.
                button->SetGeometry(left, 20 + row * 60, f.width, f.height);
                button->setEnabled(row == 0);
                left += f.width + 8;
            }
        }
        skin::SkinPainter painter;
        painter.PaintWindowFrame(*window, 0, 0, false);
        // Takes the window and not the buttons, so it comes after the loop that creates, tags and
        // disables them.
        painter.PaintPictureButtons(*window, *scratchA, *scratchB, 1, true);
        window->Move(400, 300);
        window->LoadModeless();
        GrabLater(out, 1200);
        return app.exec();
    }
    return 0;
}
