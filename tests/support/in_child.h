#pragma once
// Steps that must run in a process of their own: with a file-size limit, or without root's
// rights (root writes into read-only folders and removes what it likes).

#include <functional>
#include <string>

namespace astable::testing {

// Runs `step` in a forked process and returns the text it gave back; a child that dies fails
// the test.
std::string inChild(const std::function<std::string()>& step);

// Gives up root's rights for those of nobody (65534); true when the process is not root or
// gave them up.
bool dropRoot();

}  // namespace astable::testing
