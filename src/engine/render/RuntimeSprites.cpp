#include "engine/render/RuntimeSprites.h"

#include <map>

namespace eng {

namespace {

struct Entry {
    std::shared_ptr<const Picture> picture;
    std::uint64_t version = 0;
};

// The process's runtime pictures; main thread only, like the sprites that show them.
std::map<std::string, Entry, std::less<>>& Table()
{
    static std::map<std::string, Entry, std::less<>> table;
    return table;
}

std::uint64_t nextVersion = 1;

} // namespace

void RuntimeSprites::Put(const std::string& name, std::shared_ptr<const Picture> picture)
{
    if (!picture) {
        Remove(name);
        return;
    }
    Table()[name] = Entry{std::move(picture), nextVersion++};
}

void RuntimeSprites::Remove(std::string_view name)
{
    auto& table = Table();
    if (auto it = table.find(name); it != table.end()) {
        table.erase(it);
    }
}

std::shared_ptr<const Picture> RuntimeSprites::Find(std::string_view name, std::uint64_t* version)
{
    auto& table = Table();
    auto it = table.find(name);
    if (it == table.end()) {
        return nullptr;
    }
    if (version) {
        *version = it->second.version;
    }
    return it->second.picture;
}

void RuntimeSprites::Clear()
{
    Table().clear();
}

} // namespace eng
