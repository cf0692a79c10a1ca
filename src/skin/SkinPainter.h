#pragma once

// Gives the controls of one window their look from the loaded skin. The windows are
// borderless: frame, title strip, title-strip buttons and button faces are ordinary
// controls that get skin pictures, colours, places and sizes. A control's kind and its tag
// decide its treatment:
//   empty tag          plain control, default skin colours
//   "N" / unlisted     left alone by the colour operations
//   label "左上" … "右边" frame pieces; "渐变标签" gradient-bordered background label
//   button "S0"/"S1"   check button, unticked / ticked
//   button "X" + name  four fixed pictures (关闭, 最小, 更新, 帮助 also go into the title strip)
//   button "T" + icon (8 GBK bytes) + caption   text face with the icon left of the caption
//   button "M" + icon  face with the icon centred
//   button "N…"/"A…"   left alone
//   any other button   text face whose caption is the whole tag
//
// Every window has its own instance because an instance remembers the size of the window
// whose frame it painted last; title-strip buttons are placed against that size.

#include <QByteArray>
#include <QColor>
#include <QString>

namespace tk {
class Canvas;
class PictureButton;
class Window;
} // namespace tk

namespace skin {

class SkinPainter final {
public:
    // The window whose frame this instance painted last; 0 before the first frame.
    int width = 0;
    int height = 0;

    // Lays out the frame labels around the window (or the given size) and paints them and
    // the window background.
    void PaintWindowFrame(tk::Window& window, int frameWidth, int frameHeight, bool useGivenSize);
    // Selections in the skin's colours instead of the desktop's blue: rows, menus and scroll
    // bars in "点燃颜色"; text selected in the edit boxes in "组件边框颜色", which stands out
    // from the boxes' pale grounds where "点燃颜色" hardly does; both under "标签文本颜色".
    // Part of the frame painting; windows without a frame call it themselves.
    void PaintSelectionColours(tk::Window& window);
    // Shape boxes with an empty tag: outline (default "组件边框颜色") and fill ("窗口底色").
    void PaintShapeBoxes(tk::Window& window, const QColor& lineColour, bool useLine,
                         const QColor& fillColour, bool useFill);
    // Labels with an empty tag get the background colour (default "窗口底色"); labels tagged
    // "渐变标签" their gradient border and "窗口底色".
    void PaintLabels(tk::Window& window, const QColor& colour, bool useGiven);
    // Transparent labels with an empty tag: text colour "标签文本颜色".
    void PaintTransparentLabelText(tk::Window& window);
    // Edit boxes with an empty tag: background colour (default "窗口底色").
    void PaintEditBackground(tk::Window& window, const QColor& colour, bool useGiven);
    // Menu-style controls with an empty tag: their eight colours.
    void PaintMenu(tk::Window& window);
    // Every picture button its four state pictures by its tag. layoutKind (0 when useKind is
    // false) says which title-strip buttons are moved into the strip.
    void PaintPictureButtons(tk::Window& window, tk::Canvas& scratchA, tk::Canvas& scratchB,
                             int layoutKind, bool useKind);
    // The skin entry of that name (ends the program when no skin is loaded).
    QByteArray GetEntry(const QString& name) const;
    // Composes one state picture of a button; faceName ("正常按钮", "点燃按钮", "按下按钮",
    // "禁止按钮") also picks the state that is replaced. A face entry "aa" keeps the
    // button's earlier picture for that state.
    void DrawButtonFace(tk::Canvas& scratchA, tk::Canvas& scratchB, tk::PictureButton& button,
                        const QString& faceName, const QString& caption, const QString& iconName,
                        bool withIcon, const QColor& captionColour, bool useColour, int layout);
    // The tag from its tenth GBK byte on.
    QString TagCaption(const QString& tag) const;
    // GBK bytes 2 to 9 of the tag: the icon name.
    QString TagIcon(const QString& tag) const;
    // True when the button's tag begins with "S1".
    bool IsChecked(const tk::PictureButton& button) const;
    // Ticks or unticks a check button (unticks when useGiven is false); returns the state set.
    bool SetCheck(tk::PictureButton& button, bool ticked, bool useGiven);
    // Caption and text colour of the title strip (default "标题颜色"); an empty caption means
    // the window's present caption. The window's own caption follows.
    void SetTitle(tk::Window& window, const QString& caption, const QColor& colour, bool useGiven);
    // The window follows the mouse as if its caption were dragged; call on a left press.
    void DragWindow(tk::Window& window);
    // Picture boxes with an empty tag: background colour "窗口底色".
    void PaintPictureBoxes(tk::Window& window);
};

} // namespace skin
