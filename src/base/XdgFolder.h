#pragma once

// The user's folders after the XDG base-directory rules.

#include <QString>

// The environment variable `variable` (XDG_CONFIG_HOME, XDG_DATA_HOME...) when it holds an
// absolute path; a relative one is invalid and ignored, as an unset one is. Otherwise
// `underHome` (".config", ".local/share"...) in the home folder.
QString XdgFolder(const char* variable, const QString& underHome);
