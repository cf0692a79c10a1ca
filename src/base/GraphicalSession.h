#pragma once

// The program is a desktop program: without an X display or a Wayland socket there is no
// window to show. Qt would end such a start with an abort and a message about platform
// plugins; the program says plainly what is missing instead. A DISPLAY that names no
// running X server (a session long gone, a mistyped number) counts as none.

#include <QByteArray>
#include <QString>

#include <functional>

// True when an X server answers at `display` (a DISPLAY value).
using DisplayProbe = std::function<bool(const QByteArray& display)>;

// Empty when the program can start: a platform plugin other than X was chosen
// (QT_QPA_PLATFORM), WAYLAND_DISPLAY is set, or DISPLAY is set and `x11Answers` finds its
// server. Otherwise the two lines, Chinese and English, to print before ending.
QString MissingSessionMessage(const QByteArray& requestedPlatform, const QByteArray& waylandDisplay,
                              const QByteArray& x11Display, const DisplayProbe& x11Answers);

// Connects to the X server at `display`. A connection that succeeded stays open until
// CloseDisplayProbe(): an X server whose last client leaves resets, and refuses connections
// for a moment, so closing it before Qt has connected could fail the start it allowed.
bool X11DisplayAnswers(const QByteArray& display);
void CloseDisplayProbe();

// The same for this process's environment.
QString MissingSessionMessage();
