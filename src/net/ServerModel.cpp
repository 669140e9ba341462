/*
 * Builds the record, raising the heartbeat limit from its declared 0 to 5.
 */
#include "net/ServerModel.h"

ServerModel::ServerModel(std::string_view /*defaultString*/)
    : maxTryCountToDisconnect(5)
{
}
