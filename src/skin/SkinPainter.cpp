/*
 * Paints a window's controls from the entries of the loaded skin. The window routines walk the
 * controls of one kind and let the Tag decide which of them to touch and how. PaintWindowFrame has
 * to run before PaintPictureButtons, because it stores the width from which the title-bar buttons
 * are placed. Drawn buttons are composed one face at a time in two scratch canvases the caller
 * lends. Entries are looked up again on every call, so a repaint uses whatever skin is loaded by
 * then.
 */
#include "skin/SkinPainter.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QStringList>

#include <array>

#include "base/Gbk.h"
#include "skin/FaceGeometry.h"
#include "skin/SkinEntryTable.h"
#include "toolkit/Canvas.h"
#include "toolkit/EditBox.h"
#include "toolkit/Label.h"
#include "toolkit/MenuStyle.h"
#include "toolkit/PictureBox.h"
#include "toolkit/PictureButton.h"
#include "toolkit/ShapeBox.h"
#include "toolkit/TransparentLabel.h"
#include "toolkit/Window.h"

using namespace Qt::StringLiterals;

namespace skin {

namespace {

// These sizes place the frame labels in PaintWindowFrame and scale the corner pictures in
// FrameRegion; if the two differed, the mask would not follow the drawn corners.
constexpr int kStripHeight = 25;
constexpr int kCornerWidth = 25;
constexpr int kEdgeWidth = 2;

// Both lists run normal, hot, pressed, disabled. StateOfFace casts the index to tk::ButtonState,
// so reordering them would put pictures on the wrong state.
const std::array<QString, 4> kStatePrefixes = {u"正常"_s, u"点燃"_s, u"按下"_s, u"禁止"_s};
const std::array<QString, 4> kFaceNames = {u"正常按钮"_s, u"点燃按钮"_s, u"按下按钮"_s,
                                           u"禁止按钮"_s};

// The thirteen button names with four fixed pictures.
const QStringList& FixedPictureNames()
{
    static const QStringList names = {u"下拉"_s, u"关闭"_s, u"最小"_s, u"更新"_s, u"帮助"_s,
                                      u"打开"_s, u"皮肤"_s, u"月历"_s, u"今日"_s, u"时钟"_s,
                                      u"查看"_s, u"刷新"_s, u"查询"_s};
    return names;
}

QPixmap PictureOf(const QByteArray& data)
{
    QPixmap picture;
    if (!data.isEmpty())
        picture.loadFromData(data);
    return picture;
}

QPixmap EntryPicture(const QString& name)
{
    return PictureOf(GetEntry(name));
}

// The four pictures prefix + suffix for normal, hot, pressed and disabled.
void AssignStatePictures(tk::PictureButton& button, const QString& suffix)
{
    // For the suffix 关闭 the entries read are 正常关闭, 点燃关闭, 按下关闭 and 禁止关闭.
    button.SetPictures(
        EntryPicture(kStatePrefixes[0] + suffix), EntryPicture(kStatePrefixes[1] + suffix),
        EntryPicture(kStatePrefixes[2] + suffix), EntryPicture(kStatePrefixes[3] + suffix));
}

tk::ButtonState StateOfFace(const QString& faceName)
{
    for (int i = 0; i < 4; ++i)
        if (faceName == kFaceNames[size_t(i)])
            return static_cast<tk::ButtonState>(i);
    return tk::ButtonState::Normal;
}

bool IsAbsentMarker(const QByteArray& data)
{
    // DrawButtonFace skips a face whose entry is exactly these two letters, and reports the same
    // finding about the icon to the placement.
    return data == "aa";
}

QFont TitleFont()
{
    QFont font;
    font.setFamilies({u"Noto Sans CJK SC"_s, u"WenQuanYi Micro Hei"_s});
    font.setPointSize(10);
    font.setBold(true);
    return font;
}

// The first GBK byte of a tag as a character ('\0' for an empty tag); a Chinese first
// character gives a lead byte above 0x80 and so never selects a lettered row.
char FirstByte(const QString& tag)
{
    const QByteArray bytes = gbk::Encode(tag);
    return bytes.isEmpty() ? '\0' : bytes.front();
}

// The part of a w × h window its frame covers: everything but the fully transparent pixels
// at the ends of the top rows of the two corner pictures.
QRegion FrameRegion(int w, int h)
{
    QRegion region(0, 0, w, h);
    // Brought to the size of the corner labels, so pixel positions here equal window positions. A
    // missing picture stays null and cuts nothing.
    const QImage left = EntryPicture(u"左上"_s).toImage().scaled(kCornerWidth, kStripHeight);
    const QImage right = EntryPicture(u"右上"_s).toImage().scaled(kCornerWidth, kStripHeight);
    for (int y = 0; y < kStripHeight; ++y) {
        // Transparent pixels are counted inward from each outer edge. With w = 300, cuts of 3 and
        // 2 remove x 0 to 2 and 298 to 299 from this row.
        int cutLeft = 0;
        while (!left.isNull() && cutLeft < kCornerWidth && qAlpha(left.pixel(cutLeft, y)) == 0)
            ++cutLeft;
        int cutRight = 0;
        while (!right.isNull() && cutRight < kCornerWidth &&
               qAlpha(right.pixel(kCornerWidth - 1 - cutRight, y)) == 0)
            ++cutRight;
        // The first row with no cut on either side ends the scan, so transparent pixels lower down
        // stay part of the window.
        if (cutLeft == 0 && cutRight == 0)
            break;
        region -= QRegion(0, y, cutLeft, 1);
        region -= QRegion(w - cutRight, y, cutRight, 1);
    }
    return region;
}

} // namespace

// Places and paints the labels whose tags name a frame part, then sets the window background and
// selection colours. Without useGivenSize the passed size is ignored and the window's own is used.
void SkinPainter::PaintWindowFrame(tk::Window& window, int frameWidth, int frameHeight,
                                   bool useGivenSize)
{
    if (!useGivenSize) {
        frameWidth = window.Width();
        frameHeight = window.Height();
    }
    // Kept for PaintPictureButtons, which reads width instead of asking the window.
    width = frameWidth;
    height = frameHeight;
    const int w = frameWidth;
    const int h = frameHeight;

    // Only a top-level window with at least one corner label gets a mask below.
    bool rounded = false;
    for (tk::Label* label : window.Controls<tk::Label>()) {
        const QString tag = label->Tag();
        rounded = rounded || tag == u"左上" || tag == u"右上";
        if (tag == u"左上") {
            label->SetGeometry(0, 0, kCornerWidth, kStripHeight);
            label->SetBackgroundPicture(EntryPicture(tag), tk::PictureMode::Stretch);
        } else if (tag == u"中间") {
            // At w = 300 this strip covers x 25 to 274 and the right corner starts at 275; w must
            // be at least 50 to keep the width from going negative.
            label->SetGeometry(kCornerWidth, 0, w - 2 * kCornerWidth, kStripHeight);
            label->SetBackgroundPicture(EntryPicture(tag), tk::PictureMode::Tile);
            const QColor titleColour = GetEntryColour(u"标题颜色"_s);
            label->SetTextColor(titleColour);
            SetTitle(window, window.Caption(), titleColour, true);
        } else if (tag == u"右上") {
            label->SetGeometry(w - kCornerWidth, 0, kCornerWidth, kStripHeight);
            label->SetBackgroundPicture(EntryPicture(tag), tk::PictureMode::Stretch);
        } else if (tag == u"左边") {
            label->SetGeometry(0, kStripHeight, kEdgeWidth, h - kStripHeight);
            label->SetBackgroundColor(GetEntryColour(tag));
        } else if (tag == u"底边") {
            label->SetGeometry(0, h - kEdgeWidth, w, kEdgeWidth);
            label->SetBackgroundColor(GetEntryColour(tag));
        } else if (tag == u"右边") {
            label->SetGeometry(w - kEdgeWidth, kStripHeight, kEdgeWidth, h - kStripHeight);
            label->SetBackgroundColor(GetEntryColour(tag));
        }
    }
    // Outside the curve of the rounded corners the desktop shows, not the window's own
    // light background.
    if (rounded && window.isWindow())
        window.setMask(FrameRegion(w, h));
    window.SetBackgroundColor(GetEntryColour(u"窗口底色"_s));
    PaintSelectionColours(window);
}

// GetEntryColour turns a missing entry into black, so the raw entries are tested for emptiness
// first. Without 点燃颜色 the window keeps its selection colours; without 组件边框颜色 the edit boxes keep
// theirs.
void SkinPainter::PaintSelectionColours(tk::Window& window)
{
    const QColor text = GetEntryColour(u"标签文本颜色"_s);
    // The colour the skin's menus light an item with.
    if (!GetEntry(u"点燃颜色"_s).isEmpty())
        window.SetSelectionColors(GetEntryColour(u"点燃颜色"_s), text);
    if (GetEntry(u"组件边框颜色"_s).isEmpty())
        return;
    const QColor selected = GetEntryColour(u"组件边框颜色"_s);
    for (tk::EditBox* box : window.Controls<tk::EditBox>())
        box->SetSelectionColors(selected, text);
}

// Each colour comes from the caller when its flag is set and from the skin otherwise. Tagged boxes
// are left alone.
void SkinPainter::PaintShapeBoxes(tk::Window& window, const QColor& lineColour, bool useLine,
                                  const QColor& fillColour, bool useFill)
{
    const QColor line = useLine ? lineColour : GetEntryColour(u"组件边框颜色"_s);
    const QColor fill = useFill ? fillColour : GetEntryColour(u"窗口底色"_s);
    for (tk::ShapeBox* box : window.Controls<tk::ShapeBox>()) {
        if (!box->Tag().isEmpty())
            continue;
        box->SetOutlineColor(line);
        box->SetFillColor(fill);
    }
}

// The given colour applies to untagged labels only; gradient labels take the skin's window colour
// regardless. Other tags are passed over, among them the frame labels, which PaintWindowFrame
// colours.
void SkinPainter::PaintLabels(tk::Window& window, const QColor& colour, bool useGiven)
{
    for (tk::Label* label : window.Controls<tk::Label>()) {
        const QString tag = label->Tag();
        if (tag.isEmpty()) {
            label->SetBackgroundColor(useGiven ? colour : GetEntryColour(u"窗口底色"_s));
        } else if (tag == u"渐变标签") {
            label->SetGradientBorder(GetEntryColour(u"渐变边框颜色1"_s),
                                     GetEntryColour(u"渐变边框颜色2"_s),
                                     GetEntryColour(u"渐变边框颜色3"_s));
            label->SetBackgroundColor(GetEntryColour(u"窗口底色"_s));
        }
    }
}

void SkinPainter::PaintTransparentLabelText(tk::Window& window)
{
    for (tk::TransparentLabel* label : window.Controls<tk::TransparentLabel>())
        if (label->Tag().isEmpty())
            label->SetTextColor(GetEntryColour(u"标签文本颜色"_s));
}

void SkinPainter::PaintEditBackground(tk::Window& window, const QColor& colour, bool useGiven)
{
    for (tk::EditBox* box : window.Controls<tk::EditBox>())
        if (box->Tag().isEmpty())
            box->SetBackgroundColor(useGiven ? colour : GetEntryColour(u"窗口底色"_s));
}

void SkinPainter::PaintMenu(tk::Window& window)
{
    for (tk::MenuStyle* menu : window.Controls<tk::MenuStyle>()) {
        if (!menu->Tag().isEmpty())
            continue;
        // The colours are matched by position, so their order carries meaning.
        menu->SetColors({GetEntryColour(u"菜单底色"_s), GetEntryColour(u"点燃颜色"_s),
                         GetEntryColour(u"渐变条颜色1"_s), GetEntryColour(u"渐变条颜色2"_s),
                         GetEntryColour(u"菜单条点燃颜色1"_s), GetEntryColour(u"菜单条点燃颜色2"_s),
                         GetEntryColour(u"点燃区边框颜色"_s), GetEntryColour(u"分割条颜色"_s)});
    }
}

// The tag's first GBK byte picks the treatment: S a check mark, X a fixed picture named by the
// rest, T and M a drawn face with icon and caption, N and A nothing. Any other tag is itself the
// caption. This painter must already have framed the same window at its present width.
void SkinPainter::PaintPictureButtons(tk::Window& window, tk::Canvas& scratchA,
                                      tk::Canvas& scratchB, int layoutKind, bool useKind)
{
    const int kind = useKind ? layoutKind : 0;
    const int w = width;
    for (tk::PictureButton* button : window.Controls<tk::PictureButton>()) {
        const QString tag = button->Tag();
        const int bw = button->Width();
        switch (FirstByte(tag)) {
        case 'S':
            if (tag == u"S0")
                AssignStatePictures(*button, u"选择"_s);
            else if (tag == u"S1")
                AssignStatePictures(*button, u"选中"_s);
            break;
        case 'X': {
            const QString name = tag.mid(1);
            if (!FixedPictureNames().contains(name))
                break;
            AssignStatePictures(*button, name);
            // Slots run leftward from the right edge, 6 pixels in and 3 apart, for buttons of
            // equal width. With w = 300 and bw = 20, 关闭 lands at 274, 最小 at 251, 更新 at 228 and 帮助
            // at 205. Kinds 3 and 4 put 帮助 at 228 instead; kind 1 does not move 最小.
            if (name == u"关闭")
                button->Move(w - bw - 6, 5);
            else if (name == u"最小" && kind != 1)
                button->Move(w - 2 * bw - 9, 5);
            else if (name == u"更新" && kind == 0)
                button->Move(w - 3 * bw - 12, 5);
            else if (name == u"帮助" && kind == 0)
                button->Move(w - 4 * bw - 15, 5);
            else if (name == u"帮助" && (kind == 3 || kind == 4))
                button->Move(w - 3 * bw - 12, 5);
            break;
        }
        case 'T':
            for (const QString& face : kFaceNames)
                DrawButtonFace(scratchA, scratchB, *button, face, TagCaption(tag), TagIcon(tag),
                               true, QColor(Qt::black), false, 0);
            break;
        case 'N':
        case 'A':
            break;
        case 'M':
            // Differs from T only in the placement layout, 2 instead of 0.
            for (const QString& face : kFaceNames)
                DrawButtonFace(scratchA, scratchB, *button, face, TagCaption(tag), TagIcon(tag),
                               true, QColor(Qt::black), false, 2);
            break;
        default:
            for (const QString& face : kFaceNames)
                DrawButtonFace(scratchA, scratchB, *button, face, tag, QString(), false,
                               QColor(Qt::black), false, 0);
            break;
        }
    }
}

QByteArray SkinPainter::GetEntry(const QString& name) const
{
    return skin::GetEntry(name);
}

// Draws one face and stores it as the button's picture for that state: the skin's face is sliced
// from scratchA into scratchB at the button's size, then icon and caption go on top. Each drawn
// face overwrites both canvases.
void SkinPainter::DrawButtonFace(tk::Canvas& scratchA, tk::Canvas& scratchB,
                                 tk::PictureButton& button, const QString& faceName,
                                 const QString& caption, const QString& iconName, bool withIcon,
                                 const QColor& captionColour, bool useColour, int layout)
{
    const int wb = button.Width();
    const int hb = button.Height();
    scratchB.Resize(wb, hb);
    const QByteArray face = GetEntry(faceName);
    const QByteArray icon = GetEntry(iconName);
    // The button then keeps the picture it already has for this state.
    if (IsAbsentMarker(face))
        return;

    scratchA.SetPicture(QImage::fromData(face));
    // NineSliceCopies is told only the button's size, so the source needs this fixed size.
    scratchA.Resize(kFaceSourceWidth, kFaceSourceHeight);
    // What no block covers (buttons too small for the slices) must not show an older face.
    scratchB.Clear();
    for (const BlockCopy& copy : NineSliceCopies(wb, hb))
        scratchB.CopyFrom(scratchA, copy.source, copy.to);

    scratchB.SetTextColor(useColour ? captionColour : QColor(Qt::black));
    const int tw = scratchB.TextWidth(caption);
    const int th = scratchB.TextHeight(caption);
    const FacePlacement place = PlaceIconAndCaption(wb, hb, tw, th, withIcon, !iconName.isEmpty(),
                                                    IsAbsentMarker(icon), layout);
    if (place.drawIcon) {
        // Data that does not decode as a picture leaves the icon out; the caption is still
        // written.
        const QImage iconPicture = QImage::fromData(icon);
        if (!iconPicture.isNull())
            scratchB.DrawImage(place.icon, iconPicture, QColor(255, 255, 255));
    }
    if (!caption.isEmpty())
        scratchB.WriteText(place.caption, caption);
    button.SetPicture(StateOfFace(faceName), scratchB.Pixmap());
}

// T and M tags are laid out in GBK bytes: byte 0 the letter, bytes 1 to 8 the icon's entry name,
// the caption from byte 9. In "T打开图标确定" the icon is 打开图标 and the caption 确定. Cutting by QString
// characters would go wrong, as each of these Chinese characters takes two bytes.
QString SkinPainter::TagCaption(const QString& tag) const
{
    return gbk::Decode(gbk::Encode(tag).mid(9));
}

// The eight bytes are used untrimmed, so any padding becomes part of the entry name looked up.
QString SkinPainter::TagIcon(const QString& tag) const
{
    return gbk::Decode(gbk::Encode(tag).mid(1, 8));
}

bool SkinPainter::IsChecked(const tk::PictureButton& button) const
{
    return button.Tag().startsWith(u"S1");
}

// Without useGiven the button ends up unticked whatever ticked says; the result is the state that
// was set. The tag is written along with the pictures so that IsChecked and a later
// PaintPictureButtons agree with what is shown.
bool SkinPainter::SetCheck(tk::PictureButton& button, bool ticked, bool useGiven)
{
    const bool state = useGiven && ticked;
    button.SetTag(state ? u"S1"_s : u"S0"_s);
    AssignStatePictures(button, state ? u"选中"_s : u"选择"_s);
    return state;
}

// An empty caption stands for the window's present one, so a title can be recoloured without
// changing its text. The window's own caption is set even when no label carries the title.
void SkinPainter::SetTitle(tk::Window& window, const QString& caption, const QColor& colour,
                           bool useGiven)
{
    const QColor textColour = useGiven ? colour : GetEntryColour(u"标题颜色"_s);
    const QString text = caption.isEmpty() ? window.Caption() : caption;
    for (tk::Label* label : window.Controls<tk::Label>()) {
        if (label->Tag() != u"中间")
            continue;
        label->setFont(TitleFont());
        label->SetTextColor(textColour);
        label->SetCaption(text);
    }
    window.SetCaption(text);
}

void SkinPainter::DragWindow(tk::Window& window)
{
    window.StartCaptionDrag();
}

// Only untagged boxes take the window colour; a tag lets a box keep its own background.
void SkinPainter::PaintPictureBoxes(tk::Window& window)
{
    for (tk::PictureBox* box : window.Controls<tk::PictureBox>())
        if (box->Tag().isEmpty())
            box->SetBackgroundColor(GetEntryColour(u"窗口底色"_s));
}

} // namespace skin
