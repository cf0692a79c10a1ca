#pragma once

// In normal operation the program prints nothing: Qt's debug, info and warning messages
// (libpng's complaints about a damaged picture among them) are dropped, while critical and
// fatal ones still reach stderr. HZVTXL_DEBUG=1 lets everything through for diagnosis.

void InstallQuietMessageHandler();
