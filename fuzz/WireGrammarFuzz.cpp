// The wire grammar on any text: every read, both flavours; a read may fail only with WireGrammar::Error.
#include "net/WireGrammar.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

template <typename Read>
void Strict(Read read)
{
    try {
        read();
    } catch (const WireGrammar::Error&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using W = WireGrammar;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const W::Line line = W::SplitLine(text);
    Strict([&] { W::Payload(line); });
    const std::string_view payload = line.payload.value_or(text);
    for (char separator : {'*', '^', '$', '@', ',', ':', '~', '&', '-', ' '}) {
        const auto items = W::Split(payload, separator);
        W::TryField(items, items.size());
        Strict([&] { W::Field(items, items.size() / 2); });
        W::Keyed(items, line.command);
        // The first pieces are enough for every number form; reading all of a long input only slows the run.
        for (std::size_t i = 0; i < items.size() && i < 16; ++i) {
            const std::string_view item = items[i];
            W::TryPositional(item);
            Strict([&] { W::Positional(item); });
            W::TryInt(item);
            W::TryInt64(item);
            W::TryAmount(item);
            W::TryFloatInt(item);
            W::TryFloat(item);
            W::TryBool(item);
            W::TrimBlanks(item);
        }
        // The throwing flavours on one piece only: a throw is dear under the sanitizers.
        if (separator != ',') {
            continue;
        }
        const std::string_view first = items.front();
        Strict([&] { W::Int(first); });
        Strict([&] { W::Int64(first); });
        Strict([&] { W::Amount(first); });
        Strict([&] { W::FloatInt(first); });
        Strict([&] { W::Float(first); });
        Strict([&] { W::Bool(first); });
    }
    W::Keyed(payload, "gid");
    return 0;
}
