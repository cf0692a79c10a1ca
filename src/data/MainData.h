#pragma once

// The program-wide connection and recordset, created on first use.

#include "data/AdoConnection.h"
#include "data/AdoRecordset.h"

// How long an operation the user started waits for a database that another program holds
// locked, before it fails: the window waits with it, so not the half minute ADO waits.
inline constexpr int UserLockWaitSeconds = 2;

// The program's connection; its command timeout is UserLockWaitSeconds.
AdoConnection& MainConnection();
AdoRecordset& MainRecordset();

// Shut-down: closes the recordset and the connection (both stay usable objects).
void ReleaseMainData();
