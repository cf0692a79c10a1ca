#pragma once

// The wait cursor for work the user waits on without a window of its own (an import, a
// backup of a large book): shown for the object's life only, so a message that reports the
// outcome afterwards has the ordinary arrow again.

namespace tk {

class BusyCursor final {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace tk
