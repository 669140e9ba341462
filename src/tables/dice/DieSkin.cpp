/*
 * Carries a die body's material list over to the cube drawing on the same object. Reading the
 * properties only stores the list; OnCreate or SetMaterials then pushes the colours through
 * ApplyToCube.
 */
#include "tables/dice/DieSkin.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"
#include "engine/core/Object.h"
#include "engine/render/CubeRenderer.h"

ENG_REGISTER_COMPONENT(DieSkin);

eng::Color DieSkin::BodyColor() const
{
    return materials.empty() ? eng::Color{1, 1, 1, 1} : materials[0].color;
}

eng::Color DieSkin::PipColor() const
{
    return materials.size() < 2 ? eng::Color{0, 0, 0, 1} : materials[1].color;
}

void DieSkin::SetMaterials(std::vector<DiceMaterial> list)
{
    materials = std::move(list);
    ApplyToCube();
}

void DieSkin::ReadProperties(eng::Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Read("materials", materials);
}

void DieSkin::OnCreate()
{
    ApplyToCube();
}

void DieSkin::ApplyToCube()
{
    // A skin without materials leaves the cube's own colours alone.
    if (materials.empty()) {
        // Only an empty list is skipped: with one material the pips are still painted, in
        // PipColor's black fallback.
        return;
    }
    if (eng::CubeRenderer* cube = GetObject().GetComponent<eng::CubeRenderer>()) {
        cube->bodyColor = BodyColor();
        cube->pipColor = PipColor();
    }
}
