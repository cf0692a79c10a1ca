#pragma once

// What every control of a window has in common: a tag text, integer geometry, visibility,
// focus and mouse redirection. Each control class derives from its Qt widget first and from
// Control second, and declares the `tag` and `shown` properties so window layouts can set
// them (as dynamic properties, stdset="0").

#include <QPointer>
#include <QString>
#include <QWidget>

namespace tk {

class Control {
public:
    explicit Control(QWidget* self);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    QWidget* Widget() const { return self_; }

    // A short text set in the layout; the skin painter reads it and rewrites it.
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    void setTag(const QString& tag) { SetTag(tag); } // for uic with stdset properties

    // The control's own visibility flag (not whether its window is on screen).
    virtual bool Visible() const;
    virtual void SetVisible(bool visible);

    // Geometry in the parent's coordinates.
    int Left() const { return self_->x(); }
    int Top() const { return self_->y(); }
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void Move(int left, int top);
    void Resize(int width, int height);
    void SetGeometry(int left, int top, int width, int height);

    void SetFocus();
    bool HasFocus() const;

    // Every mouse press, release, move and double-click on this control goes to target
    // instead, with its position mapped into target's coordinates. nullptr stops it.
    void RedirectMouseTo(QWidget* target);
    QWidget* MouseTarget() const { return redirectTarget_; }

    // Creation order, which is the order the layout lists the controls in.
    quint64 Sequence() const { return sequence_; }

protected:
    // Called after the size was changed through this interface (and by controls that
    // track resizes of their own).
    virtual void SizeChanged() {}

private:
    QWidget* self_;
    QString tag_;
    quint64 sequence_;
    QPointer<QWidget> redirectTarget_;
    QPointer<QObject> redirector_;
};

} // namespace tk

// Shared by every control class: the layout-settable properties.
#define TK_CONTROL_PROPERTIES                                                                      \
    Q_PROPERTY(QString tag READ Tag WRITE SetTag)                                                  \
    Q_PROPERTY(bool shown READ Visible WRITE SetVisible)
