#include "engine/core/Log.h"

int main()
{
    eng::Log::Info("casino");
    return 0;
}
