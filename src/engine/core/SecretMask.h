#pragma once

#include <string>
#include <string_view>

namespace eng {

// The copy of a secret that may go to the log (a session id, a guest's user code or guest id, a user id
// given to a service): "***" and the last 4 characters when the rest still hides most of it, else "***"
// alone; "NA" and "" stay as they are, since they hide nothing.
std::string MaskSecret(std::string_view value);

} // namespace eng
