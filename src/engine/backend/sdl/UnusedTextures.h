#pragma once

#include <SDL.h>

#include <cstdint>

namespace eng {

// The caches of textures made for what a frame showed (composed nine-slices, painted text) keep each entry
// with its texture (or null) and the frame it was last drawn in; these end such entries.

// Removes the entries not drawn within keptFor(entry) frames of `frame`, destroying their textures.
template <class Map, class KeptFor>
void DropUnusedTextures(Map& entries, std::int64_t frame, KeptFor keptFor)
{
    for (auto it = entries.begin(); it != entries.end();) {
        if (frame - it->second.lastUsed > keptFor(*it)) {
            if (it->second.texture) {
                SDL_DestroyTexture(it->second.texture);
            }
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}

// An entry drawn in fewer frames than this, one after the other, and then not at all is a step of an
// animation (a text or picture growing with a zoom, a number counting up): it is not shown again, and
// keeping every step for seconds would pile up hundreds of them.
constexpr std::int64_t kAnimationStepFrames = 8;

// Whether an entry first and last drawn in these frames, not drawn in `frame` (the one that just ended), is a
// step of an animation.
inline bool AnimationStep(std::int64_t firstUsed, std::int64_t lastUsed, std::int64_t frame)
{
    return lastUsed < frame - 1 && lastUsed - firstUsed < kAnimationStepFrames;
}

// Removes the entries not drawn within `kept` frames of `frame`, destroying their textures.
template <class Map>
void DropUnusedTextures(Map& entries, std::int64_t frame, std::int64_t kept)
{
    DropUnusedTextures(entries, frame, [kept](const auto&) { return kept; });
}

// Destroys the textures of all entries (the cache's end).
template <class Map>
void DestroyTextures(Map& entries)
{
    for (auto& entry : entries) {
        if (entry.second.texture) {
            SDL_DestroyTexture(entry.second.texture);
        }
    }
}

} // namespace eng
