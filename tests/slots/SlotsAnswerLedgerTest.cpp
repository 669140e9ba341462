// The answer ledger on the roads a full connection test does not reach cheaply: an answer that never comes,
// a given-up spin whose cards came in time, a connection lost with answers owed.

#include "slots/SlotsAnswerLedger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Line = SlotsAnswerLedger::Line;

// One step of a road: 'R' a spin's request, 'G' its wait given up, 'X' the connection lost, 'E' the spin's
// end; 'c', 'r', 't', 'f' the lobby's cards, result, total and free spin. The expected text is one letter
// for each line: 'k' kept, 'd' dropped.
std::string Walk(const std::string& road)
{
    SlotsAnswerLedger ledger;
    std::string taken;
    for (char step : road) {
        switch (step) {
        case 'R': ledger.SpinRequested(); break;
        case 'G': ledger.SpinGivenUp(); break;
        case 'X': ledger.ConnectionLost(); break;
        case 'E': ledger.SpinEnded(); break;
        case 'c': taken += ledger.Take(Line::Cards) ? 'k' : 'd'; break;
        case 'r': taken += ledger.Take(Line::Result) ? 'k' : 'd'; break;
        case 't': taken += ledger.Take(Line::Total) ? 'k' : 'd'; break;
        case 'f': taken += ledger.Take(Line::FreeSpin) ? 'k' : 'd'; break;
        default: ADD_FAILURE() << step;
        }
    }
    return taken;
}

TEST(SlotsAnswerLedger, EachLineGoesToTheSpinItBelongsTo)
{
    struct Case {
        const char* what;
        const char* road;
        const char* taken;
    };
    const std::vector<Case> cases = {
        {"an answer in time", "Rcrtf", "kkkk"},
        {"a repeat after the result", "Rcrtcrt", "kkkddd"},
        {"lines while no spin waits", "crt", "ddd"},
        {"a late answer before the next tap", "RGcrtfRcrt", "ddddkkk"},
        {"a late answer after the next request", "RGRcrtfcrt", "ddddkkk"},
        {"a late answer straddling the tap", "RGcrRtfcrt", "ddddkkk"},
        {"cards in time, the result late", "RcGrtRcrt", "kddkkk"},
        {"cards in time, the result never: new cards are the next spin's", "RcGRcrt", "kkkk"},
        {"two spins given up owe two answers", "RGRGcrtcrtRcrt", "ddddddkkk"},
        {"an answer that never comes costs one spin, not every later one", "RGRcrtGRcrt", "ddd" "kkk"},
        {"a lost connection owes nothing", "RGXRcrt", "kkk"},
        {"a total after the spin ended", "RcrEt", "kkd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Walk(c.road), c.taken) << c.what;
    }
}

} // namespace
