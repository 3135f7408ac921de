#include "frontends/terminal.h"

#include <iostream>

namespace astable {

int runInTerminal(const std::filesystem::path&) {
    std::cerr << "astable: the terminal front end is not built yet\n";
    return 1;
}

}  // namespace astable
