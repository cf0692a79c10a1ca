#pragma once

// An edit box, single-line (a QLineEdit inside) or multi-line (a QPlainTextEdit inside).
// Layouts set the kind with the `multiLine` property; switching keeps the text.

#include <QColor>
#include <QWidget>

#include "toolkit/Control.h"

class QLineEdit;
class QPlainTextEdit;

namespace tk {

enum class EditMode { Normal, Password, ReadOnly };

class EditBox final : public QWidget, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES
    Q_PROPERTY(bool multiLine READ IsMultiLine WRITE SetMultiLine)
    Q_PROPERTY(QString text READ Text WRITE SetText)
    Q_PROPERTY(bool password READ IsPassword WRITE SetPassword)
    Q_PROPERTY(bool readOnly READ IsReadOnly WRITE SetReadOnly)
    Q_PROPERTY(bool frame READ HasFrame WRITE SetFrame)
    Q_PROPERTY(int maxLength READ MaxLength WRITE SetMaxLength)

public:
    explicit EditBox(QWidget* parent = nullptr);
    ~EditBox() override;

    bool IsMultiLine() const { return plain_ != nullptr; }
    void SetMultiLine(bool multiLine);

    QString Text() const;
    void SetText(const QString& text);

    void SetMode(EditMode mode);
    bool IsPassword() const { return mode_ == EditMode::Password; }
    void SetPassword(bool on) { SetMode(on ? EditMode::Password : EditMode::Normal); }
    bool IsReadOnly() const { return mode_ == EditMode::ReadOnly; }
    void SetReadOnly(bool on) { SetMode(on ? EditMode::ReadOnly : EditMode::Normal); }

    // The frame property as the layout sets it. A box inside a shape box whose outline hugs
    // it above and below (within a few pixels) draws no frame of its own all the same: the
    // outline is its frame, and a second one inside it looks like a fault.
    bool HasFrame() const { return frame_; }
    void SetFrame(bool frame);
    // Whether the box draws a frame now.
    bool DrawsFrame() const;
    // 0 means no limit. Single-line boxes only.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);

    // Selection in characters. A length of -1 selects the whole text.
    int SelectionStart() const;
    int SelectionLength() const;
    void SetSelectionStart(int start);
    void Select(int start, int length);
    QString SelectedText() const;

    // Lines of text as laid out in the box (wrapped lines count); 1 for single-line boxes.
    int LineCount() const;

    bool HasVerticalScrollBar() const { return vscroll_; }
    void SetVerticalScrollBar(bool on);

    QColor TextColor() const;
    void SetTextColor(const QColor& color);
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor& color);
    // Selected text, and the thumb of the box's scroll bar (drawn in the selection colour).
    QColor SelectionColor() const;
    void SetSelectionColors(const QColor& background, const QColor& text);

    // Whether the editor inside has the keyboard focus.
    bool HasFocus() const;

    // The Qt editor inside (QLineEdit or QPlainTextEdit); changes when the kind changes.
    QWidget* Editor() const;
    QLineEdit* LineEdit() const { return line_; }
    QPlainTextEdit* PlainTextEdit() const { return plain_; }

Q_SIGNALS:
    void keyPressed(int code);
    void textChanged();
    // The user changed the text of a single-line box (typing, pasting, deleting); SetText
    // does not count.
    void textEdited();
    // The editor inside lost the keyboard focus.
    void focusLost();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildEditor(bool multiLine);
    void ApplyLook();
    bool InsideAnOutline() const;

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    EditMode mode_ = EditMode::Normal;
    bool frame_ = true;
    bool vscroll_ = false;
    int maxLength_ = 0;
    QColor text_;
    QColor background_;
    QColor selection_;
    QColor selectedText_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace tk
