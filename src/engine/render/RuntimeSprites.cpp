/*
 * Keeps run-time pictures in one table by name and tells the sprite catalogue about each change.
 * The table is changed first and the name forgotten after, so the next look-up sees the new state.
 */
#include "engine/render/RuntimeSprites.h"

#include "engine/render/SpriteCatalog.h"

#include <map>

namespace eng {

namespace {

// The process's runtime pictures; main thread only, like the sprites that show them.
std::map<std::string, std::shared_ptr<const Picture>, std::less<>>& Table()
{
    static std::map<std::string, std::shared_ptr<const Picture>, std::less<>> table;
    return table;
}

} // namespace

void RuntimeSprites::Put(const std::string& name, std::shared_ptr<const Picture> picture)
{
    if (!picture) {
        Remove(name);
        return;
    }
    Table()[name] = std::move(picture);
    SpriteCatalog::Forget(name);
}

void RuntimeSprites::Remove(std::string_view name)
{
    auto& table = Table();
    if (auto it = table.find(name); it != table.end()) {
        table.erase(it);
    }
    // Forgotten even when the table had no such name, which costs at most one fresh look-up.
    SpriteCatalog::Forget(name);
}

std::shared_ptr<const Picture> RuntimeSprites::Find(std::string_view name)
{
    auto& table = Table();
    auto it = table.find(name);
    if (it == table.end()) {
        return nullptr;
    }
    return it->second;
}

void RuntimeSprites::Clear()
{
    Table().clear();
    // This also drops kept answers for files and drawn sprites, which are then looked up again.
    SpriteCatalog::ForgetAll();
}

} // namespace eng
