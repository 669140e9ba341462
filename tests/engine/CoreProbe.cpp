/*
 * Registers the journal-writing probe with the engine's component registry.
 */
#include "CoreProbe.h"

#include "engine/assets/ComponentRegistry.h"

ENG_REGISTER_COMPONENT(CoreProbe);
