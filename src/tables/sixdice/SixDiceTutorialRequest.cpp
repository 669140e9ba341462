/*
 * Gives the tutorial's request object its Six Dice interpreter and turns each non-empty request
 * into a callback.
 */
#include "tables/sixdice/SixDiceTutorialRequest.h"

#include "tables/sixdice/SixDiceServerResponse.h"

SixDiceTutorialRequest::SixDiceTutorialRequest()
{
    serverResponse = std::make_unique<SixDiceServerResponse>();
}

void SixDiceTutorialRequest::SendRequest(const Args& args)
{
    if (onRequest && !args.empty()) {
        onRequest(CodeOf(args));
    }
}
