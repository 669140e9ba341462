#pragma once

#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <string>

// One material of a die's visual body: a named colour. A die is drawn with a list of them, the body's
// colour first and the pips' colour second; a dice skin is such a pair (outer, inner).
struct DiceMaterial {
    std::string name;
    eng::Color color;

    friend bool operator==(const DiceMaterial&, const DiceMaterial&) = default;
};

// Scene form: {"name": "Ivory", "color": "#F4EFE1"} (any colour form of the scene files).
void from_json(const nlohmann::json& j, DiceMaterial& material);
