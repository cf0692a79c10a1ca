/*
 * Wraps a QSystemTrayIcon, turning its activations into numbered notified signals, while setters
 * and getters pass straight through to it. Constructor and destructor maintain a process-wide list
 * of live icons, which ShownAreas reads to report screen rectangles. Availability comes from the
 * desktop unless an override is set.
 */
#include "toolkit/TrayIcon.h"

#include <QSystemTrayIcon>

namespace tk {

namespace {

std::optional<bool> availableOverride;

// Built on first use, so it is ready whenever the first icon is constructed.
QList<QSystemTrayIcon*>& LiveIcons()
{
    static QList<QSystemTrayIcon*> icons;
    return icons;
}

} // namespace

TrayIcon::TrayIcon(QObject* parent) : QObject(parent), icon_(new QSystemTrayIcon(this))
{
    LiveIcons().append(icon_);
    connect(icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    Q_EMIT notified(tray::LeftUp);
                    break;
                case QSystemTrayIcon::DoubleClick:
                    Q_EMIT notified(tray::LeftDoubleClick);
                    break;
                case QSystemTrayIcon::Context:
                    Q_EMIT notified(tray::RightUp);
                    break;
                // Other reasons, such as a middle click, emit nothing.
                default:
                    break;
                }
            });
}

TrayIcon::~TrayIcon()
{
    // icon_ is a child, deleted by QObject's destructor after this body; left in the list, it
    // would dangle for ShownAreas.
    LiveIcons().removeAll(icon_);
    icon_->hide();
}

void TrayIcon::SetIcon(const QIcon& icon)
{
    icon_->setIcon(icon);
}

QIcon TrayIcon::Icon() const
{
    return icon_->icon();
}

void TrayIcon::SetTip(const QString& tip)
{
    icon_->setToolTip(tip);
}

QString TrayIcon::Tip() const
{
    return icon_->toolTip();
}

void TrayIcon::Notify(const QString& title, const QString& text)
{
    if (icon_->isVisible())
        icon_->showMessage(title, text, QSystemTrayIcon::Information);
}

void TrayIcon::Show()
{
    icon_->show();
}

void TrayIcon::Hide()
{
    icon_->hide();
}

bool TrayIcon::IsShown() const
{
    return icon_->isVisible();
}

bool TrayIcon::Available()
{
    // An override of false wins over a desktop that answers true; value_or evaluates its argument
    // first, so the desktop is asked either way.
    return availableOverride.value_or(QSystemTrayIcon::isSystemTrayAvailable());
}

QList<QRect> TrayIcon::ShownAreas()
{
    QList<QRect> areas;
    for (const QSystemTrayIcon* icon : LiveIcons())
        if (icon->isVisible() && icon->geometry().isValid())
            areas.append(icon->geometry());
    return areas;
}

void TrayIcon::OverrideAvailable(std::optional<bool> available)
{
    availableOverride = available;
}

} // namespace tk
