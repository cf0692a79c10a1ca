#include "mainwindow/MainWindowPaint.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPixmap>

#include "base/AtomicFile.h"
#include "base/ProgramState.h"
#include "base/SettingKeys.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SearchStrip.h"
#include "mainwindow/SettingsPanel.h"
#include "mainwindow/SkinPanel.h"
#include "skin/SkinPainter.h"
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
    w.SetLoginStripColours(c.stripFill, c.stripOutline, c.boxFill, c.boxOutline, c.editBackground);
    w.查询外形框().SetColours(c.stripFill, c.stripOutline, c.boxFill, c.boxOutline,
                              c.editBackground, c.captionBackground);
}

} // namespace

void PaintMainWindow(MainWindow& w)
{
    skin::SkinPainter& painter = MainWindow::Painter();

    painter.PaintWindowFrame(w, MainWindow::DesignWidth, MainWindow::DesignHeight, true);
    // Layout kind 4: close, minimise and help go into the title strip; the others stay.
    painter.PaintPictureButtons(w, w.画板1(), w.画板2(), 4, true);
    painter.PaintEditBackground(w, QColor(), false);
    painter.PaintShapeBoxes(w, QColor(), false, QColor(), false);
    painter.PaintMenu(w);
    painter.PaintLabels(w, QColor(), false);

    PaintListStripes(w.通讯录列表框(), w.画板1(), QColor(255, 255, 255), w.BackgroundColor(),
                     tk::ListView::RowHeight, 1);

    w.设置外形框().PaintChecks(painter);

    if (Program().SkinName == u"蓝色"_s)
        ApplyStripColours(w, kBlue);
    else if (Program().SkinName == u"橙色"_s)
        ApplyStripColours(w, kOrange);

    const QString chosen = settings::SkinColour.StoredText();
    if (w.皮肤外形框().ShowChosen(painter, chosen))
        w.SetRefreshStarColour(chosen == u"蓝色"_s ? QColor(0, 136, 255) : QColor(255, 128, 0));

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
