#include "skin/SkinFatalGui.h"

#include <QMessageBox>
#include <QString>

#include <cstdlib>

#include "skin/SkinEntryTable.h"

namespace skin {

void InstallGuiSkinFatalHandler()
{
    SetSkinFatalHandler([](const QString& message) {
        QMessageBox::critical(nullptr, QStringLiteral("岚舟通讯录"), message);
        // Nothing can be painted from here on; end at once, as the message says.
        std::exit(EXIT_FAILURE);
    });
}

} // namespace skin
