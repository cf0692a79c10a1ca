/*
 * Presents one text box that is backed by either a QLineEdit or a QPlainTextEdit, with exactly one
 * of `line_` and `plain_` non-null once the constructor has run. Look settings live in the box's
 * own fields: a setter stores its value and calls ApplyLook, which pushes the fields to the
 * present editor. BuildEditor swaps the editor, carries the text over and calls ApplyLook again,
 * so colours, mode and limits survive the swap. Text and selection are held by the editor alone.
 * Keys and focus loss come back through an event filter on the editor.
 */
#include "toolkit/EditBox.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include "toolkit/KeyCodes.h"
#include "toolkit/ShapeBox.h"

namespace tk {
namespace {

// Password boxes mask with "*" whatever the desktop style would use ("●" on most).
class StarMaskStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

EditBox::EditBox(QWidget* parent) : QWidget(parent), Control(this)
{
    // The layout must exist before BuildEditor runs, because the new editor is added to it.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildEditor(false);
}

EditBox::~EditBox() = default;

QWidget* EditBox::Editor() const
{
    return plain_ ? static_cast<QWidget*>(plain_) : static_cast<QWidget*>(line_);
}

// Deletes the old editor outright, so this must not run while that editor is still delivering a
// signal or event. The text is carried over; cursor position, selection and undo history are not.
void EditBox::BuildEditor(bool multiLine)
{
    // On the constructor's call there is no editor yet, and Text() would dereference a null
    // `line_`.
    const QString text = (line_ || plain_) ? Text() : QString();
    delete line_;
    delete plain_;
    line_ = nullptr;
    plain_ = nullptr;
    QWidget* editor;
    if (multiLine) {
        plain_ = new QPlainTextEdit(this);
        // Filled before the signals are connected, so carrying the text over emits no textChanged.
        plain_->setPlainText(text);
        plain_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(plain_, &QPlainTextEdit::textChanged, this, &EditBox::textChanged);
        plain_->installEventFilter(this);
        editor = plain_;
    } else {
        line_ = new QLineEdit(this);
        auto* style = new StarMaskStyle;
        // setStyle does not take ownership; the parent makes the style go when the line edit is
        // deleted.
        style->setParent(line_);
        line_->setStyle(style);
        line_->setText(text);
        connect(line_, &QLineEdit::textChanged, this, [this] { Q_EMIT textChanged(); });
        // Only the single-line editor reports textEdited; a multi-line box emits textChanged
        // alone.
        connect(line_, &QLineEdit::textEdited, this, [this] { Q_EMIT textEdited(); });
        line_->installEventFilter(this);
        editor = line_;
    }
    layout()->addWidget(editor);
    setFocusProxy(editor);
    setFocusPolicy(Qt::StrongFocus);
    ApplyLook();
}

// Starts from the editor's present palette, so an invalid colour means "leave as it is" and does
// not undo a colour applied earlier. Password mode, maximum length and alignment reach only the
// single-line editor.
void EditBox::ApplyLook()
{
    QPalette p = Editor()->palette();
    if (text_.isValid())
        p.setColor(QPalette::Text, text_);
    if (background_.isValid())
        p.setColor(QPalette::Base, background_);
    if (selection_.isValid()) {
        p.setColor(QPalette::Highlight, selection_);
        p.setColor(QPalette::HighlightedText, selectedText_);
    }
    Editor()->setPalette(p);
    if (line_) {
        line_->setEchoMode(mode_ == EditMode::Password ? QLineEdit::Password : QLineEdit::Normal);
        line_->setReadOnly(mode_ == EditMode::ReadOnly);
        line_->setFrame(DrawsFrame());
        // Zero means no limit of the box's own; 32767 is QLineEdit's default.
        line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
        line_->setAlignment(alignment_);
    } else {
        plain_->setReadOnly(mode_ == EditMode::ReadOnly);
        plain_->setFrameShape(DrawsFrame() ? QFrame::StyledPanel : QFrame::NoFrame);
        plain_->setVerticalScrollBarPolicy(vscroll_ ? Qt::ScrollBarAlwaysOn
                                                    : Qt::ScrollBarAlwaysOff);
    }
}

void EditBox::SetMultiLine(bool multiLine)
{
    if (multiLine != IsMultiLine())
        BuildEditor(multiLine);
}

QString EditBox::Text() const
{
    return plain_ ? plain_->toPlainText() : line_->text();
}

void EditBox::SetText(const QString& text)
{
    if (plain_)
        plain_->setPlainText(text);
    else
        line_->setText(text);
}

void EditBox::SetMode(EditMode mode)
{
    mode_ = mode;
    ApplyLook();
}

void EditBox::SetFrame(bool frame)
{
    frame_ = frame;
    ApplyLook();
}

void EditBox::SetMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    ApplyLook();
}

int EditBox::SelectionStart() const
{
    if (plain_)
        return plain_->textCursor().selectionStart();
    // QLineEdit gives -1 as the start when nothing is selected, so the cursor position stands in
    // for it.
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int EditBox::SelectionLength() const
{
    if (plain_) {
        const QTextCursor c = plain_->textCursor();
        return c.selectionEnd() - c.selectionStart();
    }
    return line_->selectionLength();
}

// A negative length selects everything, whatever the start. Other values are clamped to the text:
// with 5 characters, Select(3, 10) selects the last 2, and Select(8, 1) just puts the cursor at
// the end.
void EditBox::Select(int start, int length)
{
    const int size = int(Text().size());
    if (length < 0) {
        start = 0;
        length = size;
    }
    start = std::clamp(start, 0, size);
    length = std::clamp(length, 0, size - start);
    if (plain_) {
        QTextCursor c = plain_->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        plain_->setTextCursor(c);
    } else if (length == 0) {
        line_->deselect();
        line_->setCursorPosition(start);
    } else {
        line_->setSelection(start, length);
    }
}

void EditBox::SetSelectionStart(int start)
{
    Select(start, 0);
}

QString EditBox::SelectedText() const
{
    // QTextCursor separates paragraphs with U+2029 rather than a newline.
    return plain_ ? plain_->textCursor().selectedText().replace(QChar(0x2029), QChar(u'\n'))
                  : line_->selectedText();
}

// Counts rows as wrapped, not just paragraphs; a single-line box is always 1.
int EditBox::LineCount() const
{
    if (!plain_)
        return 1;
    // Lay the text out at the box's present width so a hidden or unshown box counts too.
    QTextDocument* doc = plain_->document();
    // A viewport without a usable width is replaced by an estimate from the editor: 100 wide with
    // a frame of 1 gives 100 - 2 - 8 = 90.
    const int width = std::max(1, plain_->viewport()->width() > 1
                                      ? plain_->viewport()->width()
                                      : plain_->width() - 2 * plain_->frameWidth() - 8);
    int lines = 0;
    const QFontMetricsF fm(plain_->font());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), plain_->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int blockLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text this row takes, so it must be set before the next
            // createLine.
            line.setLineWidth(width - 2 * doc->documentMargin());
            ++blockLines;
        }
        layout.endLayout();
        lines += std::max(1, blockLines);
    }
    return std::max(1, lines);
}

void EditBox::SetVerticalScrollBar(bool on)
{
    vscroll_ = on;
    ApplyLook();
}

QColor EditBox::TextColor() const
{
    return Editor()->palette().color(QPalette::Text);
}

void EditBox::SetTextColor(const QColor& color)
{
    text_ = color;
    ApplyLook();
}

QColor EditBox::BackgroundColor() const
{
    return Editor()->palette().color(QPalette::Base);
}

void EditBox::SetBackgroundColor(const QColor& color)
{
    background_ = color;
    ApplyLook();
}

QColor EditBox::SelectionColor() const
{
    // Names the active group, so the answer is the same while the window is inactive.
    return Editor()->palette().color(QPalette::Active, QPalette::Highlight);
}

void EditBox::SetSelectionColors(const QColor& background, const QColor& text)
{
    selection_ = background;
    selectedText_ = text;
    ApplyLook();
}

bool EditBox::DrawsFrame() const
{
    return frame_ && !InsideAnOutline();
}

// Both rectangles are in the parent's coordinates. In an outline 30 high (rows 0 to 29), a box at
// top 3 with height 24 ends at row 26, leaving gaps of 3 and 3, so it counts as inside; a gap of 5
// would not.
bool EditBox::InsideAnOutline() const
{
    // As the layouts draw it: an outline hugging the box above and below. It may run on to
    // the side, round a caption in front of the box.
    constexpr int kMargin = 4;
    const auto* outline = qobject_cast<const ShapeBox*>(parentWidget());
    if (outline == nullptr || !outline->OutlineColor().isValid())
        return false;
    const QRect inner = geometry();
    const QRect outer = outline->rect();
    return outer.contains(inner) && inner.top() - outer.top() <= kMargin &&
           outer.bottom() - inner.bottom() <= kMargin;
}

// Parent and position decide whether a frame is drawn, so these events check it again. ApplyLook
// runs only when the editor's frame differs from the wanted one.
bool EditBox::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::ParentChange:
    case QEvent::Move:
    case QEvent::Resize:
        if (line_ && line_->hasFrame() != DrawsFrame())
            ApplyLook();
        else if (plain_ && (plain_->frameShape() != QFrame::NoFrame) != DrawsFrame())
            ApplyLook();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool EditBox::HasFocus() const
{
    return Editor()->hasFocus();
}

// Only listens: the editor still gets the event afterwards, so a keyPressed handler sees the text
// as it was before the key took effect. Keys with code 0 are not reported.
bool EditBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Editor() && event->type() == QEvent::KeyPress) {
        const int code = WindowsKeyCode(*static_cast<QKeyEvent*>(event));
        if (code != 0)
            Q_EMIT keyPressed(code);
    }
    if (watched == Editor() && event->type() == QEvent::FocusOut)
        Q_EMIT focusLost();
    return QWidget::eventFilter(watched, event);
}

} // namespace tk
