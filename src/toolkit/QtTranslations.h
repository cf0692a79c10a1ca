#pragma once

// The standard texts Qt itself draws (an edit box's context menu, the buttons of its message
// boxes and file dialogs) in Chinese, as the rest of the interface, whatever the desktop's
// language: Qt's own zh_CN catalogue, which Debian ships in qt6-translations-l10n.

namespace tk {

// Installs the catalogue on the application once; false when it is not installed, in which
// case those texts stay in English.
bool InstallQtTranslations();

} // namespace tk
