/*
 * Looks up scene objects by path; TextAt goes through ObjectAt, so a wrong path fails the running
 * test there too.
 */
#include "support/SceneLookup.h"

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

eng::Object& ObjectAt(const HeadlessWorld& world, std::string_view path)
{
    eng::Object* object = world.Find(path);
    EXPECT_NE(object, nullptr) << path;
    // One object serves every failed lookup, so changes made to it carry over.
    static eng::Object missing("missing");
    return object != nullptr ? *object : missing;
}

std::string TextAt(const HeadlessWorld& world, std::string_view path)
{
    eng::Text* text = ObjectAt(world, path).GetComponent<eng::Text>();
    return text != nullptr ? text->GetText() : std::string("<no text>");
}
