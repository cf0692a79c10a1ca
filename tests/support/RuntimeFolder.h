#pragma once

// A private XDG_RUNTIME_DIR for one test process and the programs it starts, where the
// single-instance guard keeps its socket and lock file. The test homes in the build tree are
// too deep for a socket path (108 bytes), so without it the guard falls back to a folder
// outside them and every run leaves files there. This one is short and goes, with whatever a
// killed child left in it, when the object does.
//   const tests::ScopedRuntimeFolder runtime;

#include <QFile>
#include <QTemporaryDir>

#include "support/ScopedEnv.h"

namespace tests {

class ScopedRuntimeFolder final {
public:
    ScopedRuntimeFolder()
        : dir_(QStringLiteral("/tmp/hzvtxl-test-XXXXXX")), // mode 0700, as a runtime folder
          env_("XDG_RUNTIME_DIR", dir_.isValid() ? QFile::encodeName(dir_.path()) : QByteArray())
    {}
    QString Path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

} // namespace tests
