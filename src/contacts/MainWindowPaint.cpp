#include "contacts/MainWindowPaint.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include "base/AtomicFile.h"
#include "base/ProgramState.h"
#include "base/Settings.h"
#include "contacts/MainWindow.h"
#include "skin/Painters.h"
#include "toolkit/Canvas.h"
#include "toolkit/ListView.h"

using namespace Qt::StringLiterals;

namespace {

// The colours of the login and search strips, which follow the skin's name rather than
// the skin file.
struct StripColours {
    QColor stripFill, stripOutline; // 登录框, 查询外形框
    QColor boxFill, boxOutline;     // 外形框7, 外形框4
    QColor editBackground;          // 密码框, 查询框
    QColor captionBackground;       // 类型标签
};

const StripColours kBlue{{187, 239, 255}, {68, 213, 255},  {240, 252, 255},
                         {164, 162, 158}, {240, 252, 255}, {187, 239, 255}};
const StripColours kOrange{{254, 221, 105}, {255, 180, 0},   {255, 255, 223},
                           {164, 162, 158}, {255, 255, 223}, {254, 221, 105}};

void ApplyStripColours(MainWindow& w, const StripColours& c)
{
    auto& ui = w.ui;
    ui.登录框->SetFillColor(c.stripFill);
    ui.登录框->SetOutlineColor(c.stripOutline);
    ui.外形框7->SetFillColor(c.boxFill);
    ui.外形框7->SetOutlineColor(c.boxOutline);
    ui.密码框->SetBackgroundColor(c.editBackground);
    ui.查询外形框->SetFillColor(c.stripFill);
    ui.查询外形框->SetOutlineColor(c.stripOutline);
    ui.外形框4->SetFillColor(c.boxFill);
    ui.外形框4->SetOutlineColor(c.boxOutline);
    ui.查询框->SetBackgroundColor(c.editBackground);
    ui.类型标签->SetBackgroundColor(c.captionBackground);
}

} // namespace

void PaintMainWindow(MainWindow& w)
{
    skin::SkinPainter& painter = skin::MainPainter();
    auto& ui = w.ui;

    painter.PaintWindowFrame(w, MainWindow::DesignWidth, MainWindow::DesignHeight, true);
    // Layout kind 4: close, minimise and help go into the title strip; the others stay.
    painter.PaintPictureButtons(w, *ui.画板1, *ui.画板2, 4, true);
    painter.PaintEditBackground(w, QColor(), false);
    painter.PaintShapeBoxes(w, QColor(), false, QColor(), false);
    painter.PaintMenu(w);
    painter.PaintLabels(w, QColor(), false);

    PaintListStripes(*ui.通讯录列表框, *ui.画板1, QColor(255, 255, 255), w.BackgroundColor(),
                     tk::ListView::RowHeight, 1);

    painter.SetCheck(*ui.随机启动按钮, Program().AutoStartOn == 1, true);
    painter.SetCheck(*ui.显示查询窗口按钮, Program().ShowQueryAtStart == 1, true);

    if (Program().SkinName == u"蓝色"_s)
        ApplyStripColours(w, kBlue);
    else if (Program().SkinName == u"橙色"_s)
        ApplyStripColours(w, kOrange);

    const QString chosen = ReadSetting(u"pf"_s, u"pfys"_s);
    if (chosen == u"蓝色"_s) {
        painter.SetCheck(*ui.蓝色皮肤选择框, true, true);
        painter.SetCheck(*ui.橙色皮肤选择框, false, true);
        ui.标签10->SetTextColor(QColor(0, 136, 255));
    } else if (chosen == u"橙色"_s) {
        painter.SetCheck(*ui.蓝色皮肤选择框, false, true);
        painter.SetCheck(*ui.橙色皮肤选择框, true, true);
        ui.标签10->SetTextColor(QColor(255, 128, 0));
    }

    w.update();
}

void PaintMainWindow()
{
    if (MainWindow* window = MainWindow::Instance())
        PaintMainWindow(*window);
}

QString StripeFilePath(int fileIndex)
{
    if (fileIndex < 0 || fileIndex > 12)
        return QString();
    const QString name =
        fileIndex == 0 ? u"bj.hzv"_s : u"bj"_s + QString::number(fileIndex) + u".hzv"_s;
    return QDir(Program().RunDirectory).filePath(name);
}

void PaintListStripes(tk::ListView& list, tk::Canvas& scratch, const QColor& top,
                      const QColor& bottom, int rowHeight, int fileIndex)
{
    const int m = 2 * rowHeight;
    scratch.Resize(1, m);
    scratch.Clear();
    scratch.FillRect(QRect(0, 0, 1, m / 2), top);
    scratch.FillRect(QRect(0, m / 2, 1, m - m / 2), bottom);
    const QImage picture = scratch.Image().convertToFormat(QImage::Format_RGB888);

    const QString path = StripeFilePath(fileIndex);
    if (path.isEmpty())
        return;
    // Written whole or not at all: a full disk leaves the last painting's file, never an
    // empty one; should no readable file be there, the list takes the picture from memory.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    WriteFileAtomically(path, bytes);
    if (!list.SetBackgroundPicture(path))
        list.SetBackgroundPicture(QPixmap::fromImage(picture));
}
