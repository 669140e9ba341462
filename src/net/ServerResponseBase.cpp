/*
 * Supplies the fallback for lines without an override: a log entry, nothing more.
 */
#include "net/ServerResponseBase.h"

#include "engine/core/Log.h"

void ServerResponseBase::ProcessResponse(const std::string& line)
{
    (void)line;
    eng::Log::Info("Base class process response ");
}
