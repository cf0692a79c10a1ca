#pragma once

// The program is a desktop program: without an X display or a Wayland socket there is no
// window to show. Qt would end such a start with an abort and a message about platform
// plugins; the program says plainly what is missing instead.

#include <QByteArray>
#include <QString>

// Empty when the program can start: a platform plugin was chosen (QT_QPA_PLATFORM), or
// WAYLAND_DISPLAY or DISPLAY is set. Otherwise the line to print before ending.
QString MissingSessionMessage(const QByteArray& requestedPlatform, const QByteArray& waylandDisplay,
                              const QByteArray& x11Display);

// The same for this process's environment.
QString MissingSessionMessage();
