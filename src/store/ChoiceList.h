#pragma once

#include <QString>

// What the fill operations need of a combo box; the GUI's combo boxes implement it.
class ChoiceList {
public:
    virtual ~ChoiceList() = default;
    virtual void Clear() = 0;
    virtual void AddItem(const QString& text) = 0;
    virtual void SetText(const QString& text) = 0;
    virtual QString ItemText(int index) const = 0;
    virtual int Count() const = 0;
};
