#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The copy of a secret that may go to the log (a session id, a guest's user code or guest id, a user id
// given to a service): "***" and the last 4 characters when the rest still hides most of it, else "***"
// alone; "NA" and "" stay as they are, since they hide nothing.
std::string MaskSecret(std::string_view value);

// `text` with every whole occurrence of each secret shown as MaskSecret shows it. An occurrence is whole
// when no ASCII letter or digit touches it on either side, so a code inside a longer number or word stays.
std::string MaskEvery(std::string_view text, const std::vector<std::string>& secrets);

} // namespace eng
