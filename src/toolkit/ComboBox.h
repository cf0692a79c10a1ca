#pragma once

// A drop-down list; editable when the layout says so (QComboBox::editable).

#include <QColor>
#include <QComboBox>

#include "toolkit/Control.h"

namespace tk {

class ComboBox final : public QComboBox, public Control {
    Q_OBJECT
    TK_CONTROL_PROPERTIES

public:
    explicit ComboBox(QWidget* parent = nullptr);
    ~ComboBox() override;

    void Clear() { clear(); }
    void AddItem(const QString& text) { addItem(text); }
    int Count() const { return count(); }
    // Empty text for an index out of range.
    QString ItemText(int index) const { return itemText(index); }
    int CurrentIndex() const { return currentIndex(); }
    void SetCurrentIndex(int index) { setCurrentIndex(index); }
    // Editable: the edit text. Otherwise the current item's text; setting a text selects the
    // first item with that text (none when no item matches).
    QString Text() const { return currentText(); }
    void SetText(const QString& text);
    int FindItem(const QString& text) const { return findText(text, Qt::MatchExactly); }

    // Opens the drop-down list as a click on the box would. Called from a button press on
    // another control (a header label over the box), the release of that same press does
    // not close the list again.
    void ShowDropDown();

    QColor TextColor() const;
    void SetTextColor(const QColor& color);
    QColor BackgroundColor() const;
    void SetBackgroundColor(const QColor& color);

Q_SIGNALS:
    // The user chose an item (from the list or by keyboard), not a change made in code.
    void itemChosen(int index);
    void keyPressed(int code);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void keyPressEvent(QKeyEvent* event) override;

private:
    bool swallowRelease_ = false;
    QList<QObject*> watchedForRelease_;
};

} // namespace tk
