#pragma once

// Sets an environment variable for one scope and puts back what was there before (a variable
// that was unset is unset again):
//   const tests::ScopedEnv home("HOME", "/tmp/x");

#include <QByteArray>
#include <QtGlobal>

namespace tests {

class ScopedEnv final {
public:
    // A null value removes the variable.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), saved_(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (had_)
            qputenv(name_, saved_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray saved_;
};

} // namespace tests
