#include "tables/dice/DieSkin.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Properties.h"

ENG_REGISTER_COMPONENT(DieSkin);

eng::Color DieSkin::BodyColor() const
{
    return materials.empty() ? eng::Color{1, 1, 1, 1} : materials[0].color;
}

eng::Color DieSkin::PipColor() const
{
    return materials.size() < 2 ? eng::Color{0, 0, 0, 1} : materials[1].color;
}

void DieSkin::ReadProperties(eng::Properties& properties)
{
    Component::ReadProperties(properties);
    properties.Read("materials", materials);
}
