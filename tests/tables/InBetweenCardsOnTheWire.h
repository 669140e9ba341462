#pragma once

#include "support/ScriptedTableServer.h"

#include <string>
#include <vector>

// What every seat of an In Between table shows once every deal, flip and flight has settled, read off the
// table's conversation with the client `user`: "Ann:c2,-,c13 Bob:#,-,#", each seat's Left, Middle and
// Right card as its code when face up, "#" face down and "-" off the table. The seats are those the lines
// name, in the order they first appear. Of the client's lines only the user's raise counts: an answer
// naming the user that no raise of his asked for deals nothing.
std::string InBetweenCardsOnTheWire(const std::vector<ScriptedTableServer::WireLine>& lines, const std::string& user);
