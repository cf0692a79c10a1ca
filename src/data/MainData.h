#pragma once

// The program-wide connection and recordset, created on first use.

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"

AdoConnection& MainConnection();
AdoRecordset& MainRecordset();

// Shut-down: closes the recordset and the connection (both stay usable objects).
void ReleaseMainData();
