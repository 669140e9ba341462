#pragma once

#include "engine/core/Component.h"
#include "tables/dice/DiceMaterial.h"

#include <vector>

// The look of one die's visual body: the material list it is drawn with. The dice view replaces the list
// when a skin is chosen; the body's cube drawing (a CubeRenderer on the same object) then takes the body
// colour and the pip colour from it.
class DieSkin : public eng::Component {
public:
    std::vector<DiceMaterial> materials;

    // The first material's colour (white without one).
    eng::Color BodyColor() const;
    // The second material's colour (black without one).
    eng::Color PipColor() const;

    // Replaces the material list and recolours the cube drawing.
    void SetMaterials(std::vector<DiceMaterial> list);

    void ReadProperties(eng::Properties& properties) override;
    // The file's materials reach the cube drawing once every component of the body exists.
    void OnCreate() override;

private:
    void ApplyToCube();
};
