// A look at the controls on a real display: toolkit_demo [seconds] (default: stays open).
#include <QApplication>
#include <QPainter>
#include <QTimer>

#include "toolkit/Canvas.h"
#include "toolkit/ComboBox.h"
#include "toolkit/EditBox.h"
#include "toolkit/Fonts.h"
#include "toolkit/Label.h"
#include "toolkit/ListView.h"
#include "toolkit/MenuStyle.h"
#include "toolkit/PictureBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/PopupMenu.h"
#include "toolkit/PushButton.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/TransparentLabel.h"
#include "toolkit/Window.h"
#include "ui_ToolkitDemo.h"

using namespace Qt::StringLiterals;

namespace {

// Shows the toolkit's controls together in one window, with faces, stripes and an icon painted in
// code, so no image files are needed. DemoWindow only sets up the Designer form and holds its
// control pointers; main fills and connects the controls through them, then shows the window and
// enters the event loop. With a number of seconds as argument a timer ends the loop, otherwise the
// window's destruction does.
class DemoWindow final : public tk::Window {
public:
    DemoWindow() { ui.setupUi(this); }
    Ui::ToolkitDemo ui;
};

// Paints a top-to-bottom gradient, a darker outline and a centred caption, which may be empty. It
// makes a pixmap, so the QApplication must exist before the first call.
QPixmap Face(QSize size, const QColor& top, const QColor& bottom, const QString& caption)
{
    QPixmap p(size);
    QPainter g(&p);
    QLinearGradient grad(0, 0, 0, size.height());
    grad.setColorAt(0, top);
    grad.setColorAt(1, bottom);
    g.fillRect(p.rect(), grad);
    g.setPen(bottom.darker(150));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size, so
    // without the adjustment both would fall outside the pixmap.
    g.drawRect(p.rect().adjusted(0, 0, -1, -1));
    g.setPen(Qt::black);
    g.setFont(tk::UiFont());
    g.drawText(p.rect(), Qt::AlignCenter, caption);
    return p;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    tk::ApplyApplicationFont();
    auto* w = new DemoWindow;
    auto& ui = w->ui;
    w->SetBackgroundColor(QColor(232, 240, 252));
    ui.标签1->SetBackgroundColor(QColor(60, 110, 190));
    ui.标签1->Resize(25, 25);
    ui.标签2->SetGeometry(25, 0, w->Width() - 50, 25);
    ui.标签2->SetBackgroundPicture(Face({8, 25}, QColor(90, 140, 220), QColor(50, 100, 180), {}),
                                   tk::PictureMode::Stretch);
    ui.标签2->SetTextColor(Qt::white);
    ui.标签2->setFont(tk::UiFont(13, true));
    ui.标签2->setAlignment(Qt::AlignCenter);
    ui.标签3->SetGeometry(w->Width() - 25, 0, 25, 25);
    ui.标签3->SetBackgroundColor(QColor(60, 110, 190));
    ui.关闭按钮->raise();
    ui.关闭按钮->SetPictures(Face({15, 15}, Qt::white, QColor(200, 80, 80), u"×"_s),
                             Face({15, 15}, Qt::white, Qt::red, u"×"_s),
                             Face({15, 15}, Qt::red, Qt::darkRed, u"×"_s), {});
    QObject::connect(ui.关闭按钮, &QAbstractButton::clicked, w, &tk::Window::Destroy);
    // The title bar is made of three labels. Sending the mouse of two of them to the first lets
    // the single connection below start a drag from the whole bar.
    for (auto* label : {ui.标签2, ui.标签3})
        label->RedirectMouseTo(ui.标签1);
    QObject::connect(ui.标签1, &tk::Label::leftButtonPressed, w, &tk::Window::StartCaptionDrag);

    ui.类型标签->SetGradientBorder(QColor(40, 80, 160), QColor(120, 160, 220),
                                   QColor(220, 230, 250));
    ui.类型标签->SetBackgroundColor(Qt::white);
    ui.类型标签->setAlignment(Qt::AlignCenter);
    ui.外形框1->SetFillColor(QColor(250, 250, 255));
    ui.外形框1->SetOutlineColor(QColor(120, 150, 200));
    for (tk::PictureButton* b : w->Controls<tk::PictureButton>()) {
        // The close button got its own pictures above, and the loop would paint over them.
        if (b == ui.关闭按钮)
            continue;
        // Faces are painted at the size the button has now, with its caption drawn into each
        // picture.
        const QSize s = b->size();
        b->SetPictures(Face(s, Qt::white, QColor(180, 200, 235), b->Caption()),
                       Face(s, Qt::white, QColor(255, 210, 120), b->Caption()),
                       Face(s, QColor(180, 200, 235), Qt::white, b->Caption()),
                       Face(s, QColor(230, 230, 230), QColor(200, 200, 200), b->Caption()));
    }
    ui.确定按钮1->SetVisible(false);
    ui.分组组合框->AddItem(u"朋友"_s);
    ui.分组组合框->AddItem(u"同事"_s);
    ui.姓名框->SetText(u"张三"_s);
    ui.备注框->SetText(u"第一行\n第二行：岚舟"_s);

    QImage stripes(1, 40, QImage::Format_RGB32);
    for (int y = 0; y < 40; ++y)
        stripes.setPixelColor(0, y, y < 20 ? QColor(255, 255, 255) : QColor(220, 232, 250));
    ui.通讯录列表框->SetBackgroundPicture(QPixmap::fromImage(stripes));
    QPixmap icon(16, 16);
    icon.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is used below; a pixmap should not be
        // copied or handed on while it is being painted.
        QPainter g(&icon);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(QColor(60, 110, 190));
        g.setPen(Qt::NoPen);
        g.drawEllipse(3, 1, 10, 10);
        g.drawRect(2, 11, 12, 5);
    }
    ui.通讯录列表框->SetIcons({icon});
    const QStringList names{u"王小明"_s, u"李华"_s, u"张伟"_s, u"刘洋"_s, u"陈静"_s};
    for (int i = 0; i < 1000; ++i) {
        // Values run from 1 to 1000, which leaves out 0, the value the list reports for a row that
        // does not exist.
        const int row = ui.通讯录列表框->InsertRow(0, i + 1);
        // The names repeat with the remainder, and the number keeps each one distinct: i = 7 takes
        // names[2] and appends 7.
        ui.通讯录列表框->SetCellText(row, 1, names[i % names.size()] + QString::number(i));
        ui.通讯录列表框->SetCellText(row, 2, QString::number(13800138000LL + i));
        ui.通讯录列表框->SetCellText(row, 4, i % 2 ? u"朋友"_s : u"同事"_s);
    }
    ui.通讯录列表框->SetCurrentRow(2);

    ui.图片框1->SetPicture(icon.scaled(40, 40));
    ui.图片框1->SetBackgroundColor(Qt::white);

    auto* menu = new tk::PopupMenu(w);
    menu->AddItem(u"模糊查询"_s);
    menu->AddItem(u"精确查询"_s);
    menu->AddItem(u"-"_s);
    menu->AddSubMenu(u"更多"_s)->AddItem(u"关于"_s);
    menu->SetChecked(u"模糊查询"_s, true);
    menu->SetMenuStyle(ui.菜单样式1);
    QObject::connect(ui.类型标签, &tk::Label::rightButtonPressed, menu,
                     [menu] { menu->PopupAtMouse(); });

    w->Move(60, 60);
    w->LoadModeless();
    if (argc > 1) {
        const int seconds = QString::fromLocal8Bit(argv[1]).toInt();
        // The menu is the timer's context object. If it is destroyed within the 300 ms, the call
        // is dropped and does not touch dead pointers.
        QTimer::singleShot(300, menu, [menu, w, &ui] {
            menu->popup(w->mapToGlobal(ui.外形框1->geometry().bottomLeft()));
        });
        // An argument of 3 quits after 3,000 ms. Text that is no number turns into 0, and the demo
        // quits as soon as the loop runs.
        QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    } else {
        QObject::connect(w, &tk::Window::willBeDestroyed, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
