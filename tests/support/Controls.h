#pragma once

// Tests reach a window's controls the way the skin painter and the layouts know them: by
// object name and kind. A control that is not there fails the test at once.

#include <stdexcept>
#include <string>

#include <QString>
#include <QStringView>
#include <QWidget>

namespace tests {

template <class T> T* Named(const QWidget& root, QStringView name)
{
    T* found = root.findChild<T*>(name.toString());
    if (found == nullptr)
        throw std::logic_error("no control named " + name.toString().toStdString() + " of kind " +
                               T::staticMetaObject.className());
    return found;
}

// The controls of one window, for tests that use several: ui.Get<tk::Label>(u"标签8").
class Controls final {
public:
    explicit Controls(const QWidget& root) : root_(root) {}
    template <class T> T* Get(QStringView name) const { return Named<T>(root_, name); }

private:
    const QWidget& root_;
};

} // namespace tests
