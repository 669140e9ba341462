#pragma once

#include "engine/core/Component.h"
#include "tables/dice/DiceMaterial.h"

#include <vector>

// The look of one die's visual body: the material list it is drawn with. The cube drawing reads the body
// colour and the pip colour from here; the dice view replaces the list when a skin is chosen.
class DieSkin : public eng::Component {
public:
    std::vector<DiceMaterial> materials;

    // The first material's colour (white without one).
    eng::Color BodyColor() const;
    // The second material's colour (black without one).
    eng::Color PipColor() const;

    void ReadProperties(eng::Properties& properties) override;
};
