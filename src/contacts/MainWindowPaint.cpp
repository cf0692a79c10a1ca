#include "contacts/MainWindowPaint.h"

#include <QDir>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "app/core/ProgramState.h"
#include "app/core/Settings.h"
#include "app/toolkit/Canvas.h"
#include "app/toolkit/Fonts.h"
#include "app/toolkit/ListView.h"
#include "contacts/MainWindow.h"
#include "skin/Painters.h"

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

    ui.图片框1->SetPicture(SkinPreviewPicture(u"蓝色"_s, ui.图片框1->size()));
    ui.图片框2->SetPicture(SkinPreviewPicture(u"橙色"_s, ui.图片框2->size()));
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
    // A file that cannot be written leaves whatever the last painting wrote.
    picture.save(path, "BMP");
    list.SetBackgroundPicture(path);
}

QPixmap HelpTipPicture()
{
    QPixmap tip(216, 88);
    tip.fill(Qt::transparent);
    QPainter p(&tip);
    p.setRenderHint(QPainter::Antialiasing);

    // A rounded note with a pointer to the help button at the bottom left.
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(1.5, 1.5, 213, 70), 8, 8);
    QPainterPath pointer;
    pointer.moveTo(14, 68);
    pointer.lineTo(8, 86);
    pointer.lineTo(32, 68);
    pointer.closeSubpath();
    bubble = bubble.united(pointer);
    p.setPen(QPen(QColor(230, 160, 40), 1.5));
    p.setBrush(QColor(255, 250, 215));
    p.drawPath(bubble);

    p.setPen(QColor(60, 60, 60));
    p.setFont(tk::UiFont(13, true));
    p.drawText(QRect(12, 8, 196, 22), Qt::AlignLeft | Qt::AlignVCenter, u"第一次使用？"_s);
    p.setFont(tk::UiFont(12));
    p.drawText(QRect(12, 30, 196, 20), Qt::AlignLeft | Qt::AlignVCenter,
               u"点击左侧“帮助”按钮查看使用说明。"_s);
    p.setPen(QColor(140, 140, 140));
    p.drawText(QRect(12, 48, 196, 20), Qt::AlignLeft | Qt::AlignVCenter,
               u"（点击本提示后不再显示）"_s);
    return tip;
}

QPixmap SkinPreviewPicture(const QString& skinName, const QSize& size)
{
    const bool blue = skinName == u"蓝色"_s;
    const QColor frame = blue ? QColor(68, 170, 230) : QColor(250, 160, 20);
    const QColor strip = blue ? QColor(187, 239, 255) : QColor(254, 221, 105);
    const QColor base = blue ? QColor(240, 252, 255) : QColor(255, 255, 223);
    const QColor outline = blue ? QColor(68, 213, 255) : QColor(255, 180, 0);

    QPixmap picture(size);
    picture.fill(base);
    QPainter p(&picture);
    const int w = size.width();
    const int h = size.height();
    // Title strip, side bar with its buttons, a striped list with its header.
    p.fillRect(QRect(0, 0, w, 24), frame);
    p.setPen(Qt::white);
    p.setFont(tk::UiFont(12, true));
    p.drawText(QRect(8, 0, w - 16, 24), Qt::AlignLeft | Qt::AlignVCenter, u"岚舟通讯录"_s);
    p.fillRect(QRect(w - 20, 6, 12, 12), Qt::white);
    const QRect side(8, 32, 52, h - 40);
    p.setPen(outline);
    p.setBrush(base);
    p.drawRect(side.adjusted(0, 0, -1, -1));
    for (int i = 0; i < 7; ++i) {
        const QRect button(side.left() + 6, side.top() + 8 + i * 30, side.width() - 12, 22);
        if (button.bottom() > side.bottom() - 4)
            break;
        p.setBrush(strip);
        p.drawRoundedRect(button, 3, 3);
    }
    const QRect list(68, 32, w - 76, h - 40);
    p.setBrush(Qt::white);
    p.drawRect(list.adjusted(0, 0, -1, -1));
    p.fillRect(QRect(list.left() + 1, list.top() + 1, list.width() - 2, 18), strip);
    for (int y = list.top() + 19, row = 0; y + 16 < list.bottom(); y += 16, ++row)
        if (row % 2 == 1)
            p.fillRect(QRect(list.left() + 1, y, list.width() - 2, 16), base);
    p.setPen(frame);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(0, 0, w - 1, h - 1));
    return picture;
}
