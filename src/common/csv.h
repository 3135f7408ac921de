#pragma once
// Lines of comma-separated values (RFC 4180): a field with a comma, a quote or a line end in
// quotes with its quotes doubled, each line ended by CR LF.

#include <string>
#include <vector>

namespace astable {

// `fields` as one CSV line, ending with "\r\n".
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace astable
