/*
 * Shortens secrets to a mask and replaces their whole occurrences in a text. MaskEvery takes the
 * secrets in order, so a later secret is searched for in text already masked for earlier ones.
 */
#include "engine/core/SecretMask.h"

namespace eng {

std::string MaskSecret(std::string_view value)
{
    if (value.empty() || value == "NA") {
        return std::string(value);
    }
    // Keep the last 4 characters (not bytes) only when the rest still hides most of the value.
    std::size_t characters = 0;
    for (unsigned char c : value) {
        // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters.
        if ((c & 0xC0) != 0x80) {
            ++characters;
        }
    }
    if (characters < 8) {
        return "***";
    }
    std::size_t cut = value.size();
    for (int kept = 0; kept < 4 && cut > 0;) {
        --cut;
        // Stepping back to a character's first byte keeps the cut from splitting it. "abcdefghij"
        // becomes "***ghij".
        if ((static_cast<unsigned char>(value[cut]) & 0xC0) != 0x80) {
            ++kept;
        }
    }
    return "***" + std::string(value.substr(cut));
}

namespace {

bool IsLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Where a whole occurrence of `secret` starts at or after `from`, or npos.
std::size_t FindWhole(std::string_view text, std::string_view secret, std::size_t from)
{
    for (std::size_t at = text.find(secret, from); at != std::string_view::npos; at = text.find(secret, at + 1)) {
        const std::size_t end = at + secret.size();
        // A neighbouring letter or digit means a longer word: "key1" is not matched in "key12".
        const bool openBefore = at == 0 || !IsLetterOrDigit(text[at - 1]);
        const bool openAfter = end == text.size() || !IsLetterOrDigit(text[end]);
        if (openBefore && openAfter) {
            return at;
        }
    }
    return std::string_view::npos;
}

} // namespace

std::string MaskEvery(std::string_view text, const std::vector<std::string>& secrets)
{
    std::string out(text);
    for (const std::string& secret : secrets) {
        if (secret.empty()) {
            continue;
        }
        // The search resumes after the mask, so its visible tail is not matched again and the
        // unchanged "NA" cannot loop forever.
        const std::string masked = MaskSecret(secret);
        for (std::size_t at = FindWhole(out, secret, 0); at != std::string::npos;
             at = FindWhole(out, secret, at + masked.size())) {
            out.replace(at, secret.size(), masked);
        }
    }
    return out;
}

} // namespace eng
