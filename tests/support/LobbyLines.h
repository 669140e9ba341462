#pragma once

#include <string>

// "gstLoginSuc" as the lobby sends it for a new guest with 150,000 chips: 23 positional fields and the key
// "Amateur".
std::string GuestSignInAnswer();
