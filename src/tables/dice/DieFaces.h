#pragma once

#include "engine/core/Math.h"

#include <array>

// The die model's face layout: which face a die shows along each of its local axes. The cube drawing, the
// recorder and the face table that turns a die so that a wanted face is on top all rely on this one table.
struct DieFaces {
    struct Side {
        int face;
        eng::Vec3 axis;
    };

    // +Y 6, -Y 1, +X 2, -X 5, +Z 3, -Z 4: opposite faces add up to 7.
    static constexpr std::array<Side, 6> sides{{
        {6, {0, 1, 0}},
        {1, {0, -1, 0}},
        {2, {1, 0, 0}},
        {5, {-1, 0, 0}},
        {3, {0, 0, 1}},
        {4, {0, 0, -1}},
    }};

    static constexpr bool IsFace(int face) { return face >= 1 && face <= 6; }

    // The local axis of a face; the zero vector for a value that is no face.
    static constexpr eng::Vec3 LocalAxis(int face)
    {
        for (const Side& side : sides) {
            if (side.face == face) {
                return side.axis;
            }
        }
        return {};
    }

    // The face whose local axis lies nearest to a local direction (for example the world's up seen from
    // the die).
    static int FaceAlong(eng::Vec3 localDirection)
    {
        int best = sides[0].face;
        float bestDot = -2.0f;
        for (const Side& side : sides) {
            float d = eng::Vec3::Dot(side.axis, localDirection.Normalized());
            if (d > bestDot) {
                bestDot = d;
                best = side.face;
            }
        }
        return best;
    }

    // The face on top of a die whose rotation (relative to the table it rests on) is given.
    static int FaceOnTop(eng::Quat rotation) { return FaceAlong(rotation.Inverse() * eng::Vec3::Up()); }
};
