/*
 * Keeps the registered view in one function-local pointer, which the setter overwrites and the
 * getter reads without owning it.
 */
#include "access/QueryLoginView.h"

namespace {

QueryLoginView*& Registered()
{
    static QueryLoginView* view = nullptr;
    return view;
}

} // namespace

QueryLoginView* CurrentQueryLoginView()
{
    return Registered();
}

void SetQueryLoginView(QueryLoginView* view)
{
    Registered() = view;
}
