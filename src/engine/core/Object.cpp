/*
 * Keeps the scene tree and the state that hangs on it: ownership, activity, component lifecycle,
 * world transforms and layout marks. An object is owned by its parent's child list or by a scene's
 * root list, and the scene pointer sits on the root, so reaching the scene or App means walking
 * up. Changes to the tree first put links and flags in their final state, then run lifecycle calls
 * through RefreshActivity, because those calls can change the tree again. World transforms are
 * computed through the parent chain on each request.
 */
#include "engine/core/Object.h"

#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <stdexcept>

namespace eng {

namespace {

// Ids start at 1, so 0 is not given out, and the atomic counter keeps them unique across threads.
std::uint64_t NextObjectId()
{
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1);
}

// Divides per axis and gives 0 where the divisor is 0: (6, 4, 5) by (2, 0, 5) yields (3, 0, 1).
Vec3 DivideSafe(Vec3 v, Vec3 s)
{
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// Splits at the first '/'.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view path)
{
    // "A/B/C" gives "A" and "B/C"; a path without a slash gives itself and an empty rest, which
    // ends the loop in Find.
    std::size_t slash = path.find('/');
    if (slash == std::string_view::npos) {
        return {path, {}};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace

Object::Object(std::string objectName)
    : id(NextObjectId())
    , name(std::move(objectName))
{
}

Object::~Object()
{
    ReleaseRefs();
    // Children and components go first, while this object is still whole for their destructors.
    children.clear();
    // Handles to all the components are released before the first of them is destroyed.
    for (auto& c : components) {
        c->ReleaseRefs();
    }
    components.clear();
}

Object& Object::Create(std::string objectName, Object* parentObject)
{
    auto object = std::make_unique<Object>(std::move(objectName));
    if (parentObject) {
        return parentObject->AddChild(std::move(object));
    }
    App* app = App::Current();
    if (!app) {
        throw std::logic_error("Object::Create without a parent needs a running App");
    }
    return app->Scenes().ActiveScene().AddRoot(std::move(object));
}

Object& Object::Root()
{
    Object* o = this;
    while (o->parent) {
        o = o->parent;
    }
    return *o;
}

// Only the root holds a scene pointer, so this climbs to it; a detached tree yields null, and
// GetApp then does too.
Scene* Object::GetScene() const
{
    const Object* o = this;
    while (o->parent) {
        o = o->parent;
    }
    return o->scene;
}

App* Object::GetApp() const
{
    Scene* s = GetScene();
    return s ? &s->GetApp() : nullptr;
}

Object* Object::GetChild(int index) const
{
    if (index < 0 || index >= static_cast<int>(children.size())) {
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)].get();
}

// The child must be non-null and owned by nobody else. The reference is taken first because the
// pointer is empty once moved into the list.
Object& Object::AddChild(std::unique_ptr<Object> child)
{
    Object& added = *child;
    child->parent = this;
    child->scene = nullptr;
    children.push_back(std::move(child));
    // Needs the parent link set above, or the mark would not reach the ancestors.
    added.MarkLayoutDirty();
    if (App* app = GetApp()) {
        // Register the new subtree's components, then let activity flow down.
        std::vector<Component*> all;
        // Inactive components are included, so a later activation finds them already registered.
        added.CollectComponents(all, true);
        for (Component* c : all) {
            app->RegisterComponent(*c);
        }
        added.RefreshActivity();
    }
    return added;
}

// The list whose unique_ptr keeps this object alive; a detached root has none, so callers check
// first or get the exception.
std::vector<std::unique_ptr<Object>>& Object::OwnerList()
{
    if (parent) {
        return parent->children;
    }
    if (!scene) {
        throw std::logic_error("detached root has no owner list");
    }
    return scene->roots;
}

bool Object::IsChildOf(const Object& ancestor) const
{
    for (const Object* o = parent; o; o = o->parent) {
        if (o == &ancestor) {
            return true;
        }
    }
    return false;
}

void Object::SetParent(Object* newParent, bool worldPositionStays)
{
    if (newParent == this || (newParent && newParent->IsChildOf(*this))) {
        Log::Error("Cannot move '" + Path() + "' under itself or its own child");
        return;
    }
    // A root already in a scene stays in that scene when null is passed, even if another scene is
    // active.
    if (newParent == parent && (newParent || scene)) {
        return;
    }
    // World values and the App must be read while the old parent chain is still linked.
    Vec3 worldPosition = Position();
    Quat worldRotation = Rotation();
    Vec3 worldScale = LossyScale();
    App* oldApp = GetApp();
    if (parent) {
        parent->MarkLayoutDirty(); // its layout group loses a child
    }

    std::unique_ptr<Object> self;
    if (parent || scene) {
        auto& list = OwnerList();
        auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
        // Ownership is taken out before the erase; erasing a filled entry would delete this object
        // in the middle of its own method.
        self = std::move(*it);
        list.erase(it);
    } else {
        throw std::logic_error("SetParent on an object nobody owns");
    }
    parent = nullptr;
    scene = nullptr;

    Scene* targetScene = nullptr;
    if (newParent) {
        parent = newParent;
        newParent->children.push_back(std::move(self));
    } else {
        // The old App was saved because GetApp already returns null here, with both parent and
        // scene cleared.
        App* app = oldApp ? oldApp : App::Current();
        if (!app) {
            throw std::logic_error("SetParent(null) needs a running App");
        }
        targetScene = &app->Scenes().ActiveScene();
        scene = targetScene;
        targetScene->roots.push_back(std::move(self));
    }

    if (worldPositionStays) {
        // These setters convert through the new parent, so they must run after it is linked. For
        // scale, world 6 under a parent scale of 2 becomes local 3.
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vec3 parentScale = parent ? parent->LossyScale() : Vec3::One();
        localScale = DivideSafe(worldScale, parentScale);
    }
    MarkLayoutDirty();
    App* newApp = GetApp();
    if (newApp) {
        ++newApp->treeVersion;
    }
    // Components are registered only when the tree enters the running world; a move within it
    // keeps their registration.
    if (newApp && !oldApp) {
        std::vector<Component*> all;
        CollectComponents(all, true);
        for (Component* c : all) {
            newApp->RegisterComponent(*c);
        }
    }
    RefreshActivity();
}

int Object::GetSiblingIndex() const
{
    const std::vector<std::unique_ptr<Object>>* list = nullptr;
    if (parent) {
        list = &parent->children;
    } else if (scene) {
        list = &scene->roots;
    } else {
        // A detached root has no siblings and reports 0.
        return 0;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        if ((*list)[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// The index is the final position, counted after removal: in A, B, C, D, moving A to 2 gives B, C,
// A, D. Out-of-range values are clamped to the ends.
void Object::SetSiblingIndex(int index)
{
    if (!parent && !scene) {
        return;
    }
    auto& list = OwnerList();
    int current = GetSiblingIndex();
    int last = static_cast<int>(list.size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == current) {
        return;
    }
    auto item = std::move(list[static_cast<std::size_t>(current)]);
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, std::move(item));
    MarkLayoutDirty();
    if (App* app = GetApp()) {
        ++app->treeVersion;
    }
}

void Object::SetAsLastSibling()
{
    // The clamp in SetSiblingIndex turns this into the last valid index.
    SetSiblingIndex(std::numeric_limits<int>::max());
}

Object* Object::FindChild(std::string_view childName) const
{
    for (const auto& c : children) {
        if (c->name == childName) {
            return c.get();
        }
    }
    return nullptr;
}

// Each step takes the first child with the matching name and does not backtrack, so with two
// children named "A" only the first one's subtree is searched. A trailing slash is harmless, while
// a leading one looks for a child with an empty name.
Object* Object::Find(std::string_view path) const
{
    const Object* o = this;
    while (!path.empty()) {
        auto [head, rest] = SplitFirst(path);
        o = o->FindChild(head);
        if (!o) {
            return nullptr;
        }
        path = rest;
    }
    return const_cast<Object*>(o);
}

std::string Object::Path() const
{
    std::string result = name;
    for (const Object* o = parent; o; o = o->parent) {
        result = o->name + "/" + result;
    }
    return result;
}

// Parents come before their children. Stopping at an inactive object loses nothing, since
// UpdateActivity makes everything below it inactive too.
void Object::CollectActive(const Object& from, std::vector<Object*>& out)
{
    if (!from.activeInHierarchy) {
        return;
    }
    out.push_back(const_cast<Object*>(&from));
    for (const auto& c : from.children) {
        CollectActive(*c, out);
    }
}

Object* Object::FindWithTag(std::string_view wanted)
{
    auto all = FindObjectsWithTag(wanted);
    return all.empty() ? nullptr : all.front();
}

// Results follow root order, then depth first. An empty tag matches active objects whose tag was
// never set.
std::vector<Object*> Object::FindObjectsWithTag(std::string_view wanted)
{
    std::vector<Object*> result;
    SceneManager* scenes = SceneManager::Current();
    if (!scenes) {
        return result;
    }
    std::vector<Object*> active;
    for (Object* root : scenes->Roots()) {
        CollectActive(*root, active);
    }
    for (Object* o : active) {
        if (o->tag == wanted) {
            result.push_back(o);
        }
    }
    return result;
}

// Own components come before those of the children, depth first; the typed searches rely on this
// order for their first match.
void Object::CollectComponents(std::vector<Component*>& out, bool includeInactive) const
{
    if (!includeInactive && !activeInHierarchy) {
        return;
    }
    for (const auto& c : components) {
        out.push_back(c.get());
    }
    for (const auto& child : children) {
        child->CollectComponents(out, includeInactive);
    }
}

void Object::CollectWorldComponents(std::vector<Component*>& out, bool includeInactive)
{
    SceneManager* scenes = SceneManager::Current();
    if (!scenes) {
        return;
    }
    for (Object* root : scenes->Roots()) {
        root->CollectComponents(out, includeInactive);
    }
}

Component& Object::AddComponent(std::unique_ptr<Component> component)
{
    Component& added = *component;
    added.owner = this;
    components.push_back(std::move(component));
    layoutNode.componentsKnown = false;
    MarkLayoutDirty();
    if (App* app = GetApp()) {
        app->RegisterComponent(added);
        if (activeInHierarchy && !added.created) {
            // Set before the call, so an activity pass started from inside OnCreate does not
            // create the component twice.
            added.created = true;
            App::Guard("OnCreate", &added, [&] { added.OnCreate(); });
            // Everything is tested again because OnCreate may have deactivated the object,
            // disabled the component or already caused it to be shown.
            if (activeInHierarchy && added.enabled && !added.shown) {
                added.shown = true;
                App::Guard("OnShow", &added, [&] { added.OnShow(); });
            }
        }
    }
    return added;
}

void Object::SetActive(bool active)
{
    if (activeSelf == active) {
        return;
    }
    // Under an inactive parent only this flag changes: activeInHierarchy stays false and no
    // lifecycle calls run until the parent is activated.
    activeSelf = active;
    MarkLayoutDirty();
    RefreshActivity();
}

// Updates the flags of the whole subtree before any lifecycle call runs, and lists only the
// objects whose effective state flipped, parents first.
void Object::UpdateActivity(Object& o, bool parentActive, std::vector<Object*>& changed)
{
    bool now = parentActive && o.activeSelf;
    if (now != o.activeInHierarchy) {
        o.activeInHierarchy = now;
        changed.push_back(&o);
    }
    for (auto& c : o.children) {
        UpdateActivity(*c, now, changed);
    }
}

void Object::RunActivityCalls(const std::vector<Object*>& changed)
{
    // Handles, because a call may destroy or deactivate what comes later; every OnCreate of the newly
    // active part runs before any OnShow.
    std::vector<Ref<Component>> affected;
    // All changed objects belong to one subtree, so the first one's App serves for all.
    App* app = changed.empty() ? nullptr : changed.front()->GetApp();
    for (Object* o : changed) {
        for (auto& c : o->components) {
            affected.emplace_back(c.get());
            if (app && o->activeInHierarchy) {
                app->NoteMayWork(*c);
            }
        }
    }
    for (auto& ref : affected) {
        Component* c = ref.Get();
        // State is read at call time, not from the list, since an earlier OnCreate may have
        // deactivated this object.
        if (c && !c->created && c->owner->activeInHierarchy) {
            c->created = true;
            App::Guard("OnCreate", c, [c] { c->OnCreate(); });
        }
    }
    for (auto& ref : affected) {
        Component* c = ref.Get();
        if (!c) {
            continue;
        }
        if (c->created && !c->shown && c->owner->activeInHierarchy && c->enabled) {
            c->shown = true;
            App::Guard("OnShow", c, [c] { c->OnShow(); });
        } else if (c->shown && !c->owner->activeInHierarchy) {
            // Cleared before OnHide for the same reason that shown is set before OnShow: a nested
            // pass must not repeat the call.
            c->shown = false;
            App::Guard("OnHide", c, [c] { c->OnHide(); });
        }
        // The handle is read again because the call above may have destroyed the component.
        // Routines stop even for a component that was never shown.
        if ((c = ref.Get()) && !c->owner->activeInHierarchy) {
            c->StopAllRoutines();
        }
    }
}

void Object::RefreshActivity()
{
    std::vector<Object*> changed;
    // A root counts as having an active parent only when it belongs to an App, which keeps
    // detached trees inactive and free of lifecycle calls.
    bool parentActive = parent ? parent->activeInHierarchy : GetApp() != nullptr;
    UpdateActivity(*this, parentActive, changed);
    if (!changed.empty()) {
        RunActivityCalls(changed);
    }
}

void Object::Destroy()
{
    if (destroyQueued) {
        return;
    }
    if (App* app = GetApp()) {
        // The flag makes repeated calls harmless: the object is queued once.
        destroyQueued = true;
        app->QueueDestroy(*this);
    } else {
        Log::Error("Destroy of '" + Path() + "', which is not in the running world");
    }
}

void Object::DestroyComponent(Component* component)
{
    if (component) {
        component->Destroy();
    }
}

void Object::DontDestroyOnLoad()
{
    Object& root = Root();
    App* app = root.GetApp();
    if (!app) {
        Log::Error("DontDestroyOnLoad on '" + Path() + "', which is not in the running world");
        return;
    }
    Scene& persistent = app->Scenes().PersistentScene();
    if (root.scene == &persistent) {
        return;
    }
    // Both root lists belong to the same App, so activity does not change and no lifecycle calls
    // are needed.
    auto& list = root.scene->roots;
    auto it = std::find_if(list.begin(), list.end(), [&root](const auto& p) { return p.get() == &root; });
    auto self = std::move(*it);
    list.erase(it);
    root.scene = &persistent;
    persistent.roots.push_back(std::move(self));
    ++app->treeVersion;
}

// Scales, rotates, then translates at each level up. With position (1, 0, 0), scale 2 and no
// rotation, local (3, 0, 0) becomes (7, 0, 0).
Vec3 Object::TransformPoint(Vec3 local) const
{
    Vec3 p = localPosition + localRotation * Vec3::Scale(localScale, local);
    return parent ? parent->TransformPoint(p) : p;
}

// Undoes the outermost parent first, then each level in reverse order: (7 - 1) / 2 gives back 3.
// An axis with scale 0 cannot be undone and yields 0.
Vec3 Object::InverseTransformPoint(Vec3 world) const
{
    Vec3 inParent = parent ? parent->InverseTransformPoint(world) : world;
    return DivideSafe(localRotation.Inverse() * (inParent - localPosition), localScale);
}

Vec3 Object::Position() const
{
    return parent ? parent->TransformPoint(localPosition) : localPosition;
}

void Object::SetPosition(Vec3 world)
{
    localPosition = parent ? parent->InverseTransformPoint(world) : world;
    TouchLayout();
}

// Stops at the first ancestor already marked, relying on the rule that a marked ancestor has all
// of its own ancestors marked. This keeps repeated marks cheap.
void Object::MarkAncestorsLayout()
{
    for (Object* o = parent; o && !o->layoutNode.below; o = o->parent) {
        o->layoutNode.below = true;
    }
}

Quat Object::Rotation() const
{
    // Normalized at each level so that rounding errors do not build up along deep chains.
    return parent ? (parent->Rotation() * localRotation).Normalized() : localRotation;
}

void Object::SetRotation(Quat world)
{
    localRotation = parent ? (parent->Rotation().Inverse() * world).Normalized() : world;
}

Vec3 Object::LossyScale() const
{
    return parent ? Vec3::Scale(parent->LossyScale(), localScale) : localScale;
}

} // namespace eng
