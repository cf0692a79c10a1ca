/*
 * Recolours the query window for the current skin. RepaintSkin lets the shared painter handle the
 * picture buttons, the menu and the selection colours, then picks one of two fixed colour sets by
 * the skin's name and passes it to ApplyColours. The list stripes come last because they take the
 * window's background colour, which ApplyColours may just have changed.
 */
#include <QPixmap>

#include "base/ProgramState.h"
#include "help/BuiltinImages.h"
#include "mainwindow/MainWindowPaint.h"
#include "search/QueryWindow.h"
#include "skin/SkinPainter.h"
#include "toolkit/Canvas.h"
#include "toolkit/EditBox.h"
#include "toolkit/ListView.h"
#include "toolkit/PictureButton.h"
#include "toolkit/ShapeBox.h"

#include "ui_QueryWindow.h"

using namespace Qt::StringLiterals;

namespace {

struct QueryColours {
    QColor ground;                  // window, plain shape boxes, labels, edit boxes, list
    QColor outline;                 // plain shape boxes and the panel behind the window
    QColor stripFill, stripOutline; // 查询外形框
    QColor frameOutline;            // 外形框2 (filled with the ground)
    images::Skin menuIcon, hotIcon; // 图形按钮2
};

// The hot icon has the other set's colour, so the menu button changes from blue to orange under
// the pointer, and the reverse in the orange set.
const QueryColours kBlue{{240, 252, 255}, {68, 213, 255},     {187, 239, 255},     {68, 213, 255},
                         {164, 162, 158}, images::Skin::Blue, images::Skin::Orange};
const QueryColours kOrange{{255, 255, 223}, {255, 180, 0},        {254, 221, 105},   {255, 180, 0},
                           {164, 162, 158}, images::Skin::Orange, images::Skin::Blue};

// The window-wide passes run first and the single controls are set after them, so the strip, the
// frame and the lists end with their own colours whatever the passes did.
void ApplyColours(QueryWindow& w, Ui::QueryWindow& ui, const QueryColours& c)
{
    skin::SkinPainter& painter = QueryWindow::Painter();
    w.SetBackgroundColor(c.ground);
    painter.PaintShapeBoxes(w, c.outline, true, c.ground, true);
    painter.PaintLabels(w, c.ground, true);
    painter.PaintEditBackground(w, c.ground, true);
    ui.查询外形框->SetFillColor(c.stripFill);
    ui.查询外形框->SetOutlineColor(c.stripOutline);
    ui.外形框2->SetFillColor(c.ground);
    ui.外形框2->SetOutlineColor(c.frameOutline);
    ui.查询框->SetBackgroundColor(c.ground);
    // The palette is copied, changed in one role and set back, which leaves the list's other
    // colours as they were.
    QPalette palette = ui.联系人列表框->palette();
    palette.setColor(QPalette::Base, c.ground);
    ui.联系人列表框->setPalette(palette);
    ui.联系人信息列表框->SetFillColor(c.ground);
    ui.联系人信息列表框->SetOutlineColor(c.outline);
    const QPixmap normal = QPixmap::fromImage(images::QueryMenuIcon(c.menuIcon));
    ui.图形按钮2->SetPicture(tk::ButtonState::Normal, normal);
    ui.图形按钮2->SetPicture(tk::ButtonState::Hot,
                             QPixmap::fromImage(images::QueryMenuIcon(c.hotIcon)));
}

} // namespace

// The window's painting routine: its place in the skin changes is taken in the constructor.
void QueryWindow::RepaintSkin()
{
    skin::SkinPainter& painter = QueryWindow::Painter();
    Ui::QueryWindow& ui = *ui_;
    painter.PaintPictureButtons(*this, *ui.画板1, *ui.画板2, 0, true);
    painter.PaintMenu(*this);
    painter.PaintSelectionColours(*this);

    // A skin with another name matches neither branch: the fixed colours stay as they were, and
    // the stripes below use the background already in place.
    if (Program().SkinName == u"蓝色"_s)
        ApplyColours(*this, ui, kBlue);
    else if (Program().SkinName == u"橙色"_s)
        ApplyColours(*this, ui, kOrange);

    PaintListStripes(*ui.联系人列表框, *ui.画板1, QColor(255, 255, 250), BackgroundColor(),
                     tk::ListView::RowHeight, 0);
    // Schedules a paint event instead of drawing at once, so the new look appears when the event
    // loop runs again.
    update();
}
