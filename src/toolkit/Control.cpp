/*
 * Gives the toolkit's widgets a common interface by passing calls on to the Qt widget behind them.
 * Size changes made here end in the SizeChanged() hook, which a derived class can use without
 * waiting for a Qt event. Mouse redirection works through an event filter that is created on first
 * use and then kept.
 */
#include "toolkit/Control.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <atomic>

namespace tk {

namespace {

std::atomic<quint64> nextSequence{1};

// Forwards the mouse events of one widget to another, positions mapped.
class MouseRedirector final : public QObject {
public:
    // A child of its source, so the plain pointer to the source stays valid for the filter's life.
    explicit MouseRedirector(QWidget* source) : QObject(source), source_(source)
    {
        source->installEventFilter(this);
    }
    void SetTarget(QWidget* target) { target_ = target; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Without a target, or once the target is deleted, events reach the source as usual.
        if (watched != source_ || target_.isNull())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            break;
        default:
            return false;
        }
        auto* me = static_cast<QMouseEvent*>(event);
        QWidget* target = target_.data();
        const QPointF global = me->globalPosition();
        // Goes through screen coordinates, so source and target need not share a parent.
        const QPointF local = target->mapFromGlobal(source_->mapToGlobal(me->position()));
        QMouseEvent copy(me->type(), local, local, global, me->button(), me->buttons(),
                         me->modifiers(), me->pointingDevice());
        QCoreApplication::sendEvent(target, &copy);
        // Stops the source from handling the event as well.
        return true;
    }

private:
    QWidget* source_;
    QPointer<QWidget> target_;
};

} // namespace

Control::Control(QWidget* self) : self_(self), sequence_(nextSequence++) {}

Control::~Control() = default;

bool Control::Visible() const
{
    // Tests the widget's own flag: a control in a window not yet shown still counts as visible
    // unless it was hidden itself.
    return !self_->isHidden();
}

void Control::SetVisible(bool visible)
{
    self_->setVisible(visible);
}

int Control::Width() const
{
    return self_->width();
}

int Control::Height() const
{
    return self_->height();
}

void Control::SetLeft(int left)
{
    self_->move(left, self_->y());
}

void Control::SetTop(int top)
{
    self_->move(self_->x(), top);
}

void Control::SetWidth(int width)
{
    Resize(width, self_->height());
}

void Control::SetHeight(int height)
{
    Resize(self_->width(), height);
}

void Control::Move(int left, int top)
{
    self_->move(left, top);
}

void Control::Resize(int width, int height)
{
    // Negative sizes become 0. The hook runs even if the size stays the same.
    self_->resize(std::max(0, width), std::max(0, height));
    SizeChanged();
}

void Control::SetGeometry(int left, int top, int width, int height)
{
    self_->setGeometry(left, top, std::max(0, width), std::max(0, height));
    SizeChanged();
}

void Control::SetFocus()
{
    self_->setFocus(Qt::OtherFocusReason);
}

bool Control::HasFocus() const
{
    return self_->hasFocus();
}

void Control::RedirectMouseTo(QWidget* target)
{
    redirectTarget_ = target;
    // A null target creates no filter; an existing one stays installed and lets events pass.
    if (target && !redirector_)
        redirector_ = new MouseRedirector(self_);
    if (auto* r = static_cast<MouseRedirector*>(redirector_.data()))
        r->SetTarget(target);
}

} // namespace tk
