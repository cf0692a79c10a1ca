/*
 * Pushes the wait cursor on Qt's override stack and pops it again, so nested uses balance.
 */
#include "toolkit/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tk {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace tk
