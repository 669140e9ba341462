/*
 * Missing keys are tolerated: the name becomes empty and the colour keeps its current value.
 */
#include "tables/dice/DiceMaterial.h"

#include "engine/assets/JsonMath.h"

#include <nlohmann/json.hpp>

void from_json(const nlohmann::json& j, DiceMaterial& material)
{
    material.name = j.value("name", std::string());
    if (j.contains("color")) {
        eng::from_json(j.at("color"), material.color);
    }
}
