#pragma once

#include <QString>

// The key of the contact database file as configured for this build
// (HZVTXL_DATABASE_PASSWORD). Never shown, logged or written anywhere.
QString DefaultDatabasePassword();
