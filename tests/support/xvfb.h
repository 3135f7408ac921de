#pragma once
// A virtual X display (Xvfb) for the tests of the window on a real video driver.

#include <sys/types.h>

#include <string>

namespace astable::testing {

class XvfbDisplay {
public:
    // Starts Xvfb on a free display number and waits until it takes clients; throws when it
    // cannot start.
    XvfbDisplay();
    // Ends the server.
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // The display's name, for DISPLAY: ":N".
    const std::string& name() const { return name_; }

private:
    pid_t pid_ = 0;
    std::string name_;
};

}  // namespace astable::testing
