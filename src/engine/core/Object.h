#pragma once

#include "engine/core/LayoutNode.h"
#include "engine/core/Math.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"
#include "engine/core/Trackable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class App;
class Component;
class Scene;

// A named node of the scene tree: it owns its children and components, carries a 3D transform and, under a
// canvas, a rect, and can be active or inactive.
//
// Contracts:
// - Objects built detached (by the scene loader, or std::make_unique) get no lifecycle calls until they
//   are attached to a scene of the running App. Use Create() to make an object in the running world.
// - Destroy() is deferred to the end of the frame; handles (Ref) read null once it has actually happened.
// - SetActive runs OnShow/OnHide (and OnCreate on first activation) synchronously, down the subtree.
// - Raw Object* returned by lookups are valid for the current frame only; keep a Ref<Object> beyond it.
// - The UI layout lays out only what was marked since its last pass: the rect taken for writing (the
//   non-const Rect()), the local position or scale set, the parent, sibling index, activity or components
//   changed. Read a rect through a const object where nothing is written.
class Object : public Trackable {
public:
    explicit Object(std::string name = "Object");
    ~Object();

    // Makes an object in the running world: under parent, or a root of the active scene when parent is null.
    static Object& Create(std::string name, Object* parent = nullptr);

    std::uint64_t Id() const { return id; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }

    // --- activity ---
    bool ActiveSelf() const { return activeSelf; }
    // Active itself, all its ancestors active, and attached to the running world.
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool active);

    // --- hierarchy ---
    Object* Parent() const { return parent; }
    // The root of this object's tree (itself when it has no parent).
    Object& Root();
    // The scene whose root list holds this tree; null while detached.
    Scene* GetScene() const;
    App* GetApp() const;
    const std::vector<std::unique_ptr<Object>>& Children() const { return children; }
    int ChildCount() const { return static_cast<int>(children.size()); }
    Object* GetChild(int index) const;
    // Takes ownership of a detached object and appends it as the last child.
    Object& AddChild(std::unique_ptr<Object> child);
    // Moves this object under parent (null: a root of the active scene). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are. Moving an object under its own
    // descendant is refused with an error line.
    void SetParent(Object* newParent, bool worldPositionStays = true);
    bool IsChildOf(const Object& ancestor) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // "A/B/C" walks child names from this object (inactive ones included); an empty path is this object.
    Object* Find(std::string_view path) const;
    // The first direct child with exactly this name; '/' in the name has no special meaning.
    Object* FindChild(std::string_view childName) const;
    // "A/B/C" from this object's path down, written from the root: "Canvas/Lobby/Play".
    std::string Path() const;

    // --- world lookups (active objects only, persistent roots first, then the active scene) ---
    static Object* FindWithTag(std::string_view tag);
    static std::vector<Object*> FindObjectsWithTag(std::string_view tag);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // --- components ---
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    // Constructs T in place; on an active object in the world it gets OnCreate and OnShow before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args);
    // Takes ownership of a component made elsewhere (the scene loader).
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    // --- destruction (deferred to the end of the frame) ---
    void Destroy();
    static void Destroy(Object* object)
    {
        if (object) {
            object->Destroy();
        }
    }
    // Removes one component at the end of the frame.
    static void DestroyComponent(Component* component);
    bool IsDestroyQueued() const { return destroyQueued; }

    // Keeps this object's tree across scene loads (moves its root to the persistent roots).
    void DontDestroyOnLoad();

    // --- transform (Euler angles in degrees, order of Math.h) ---
    Vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vec3 p)
    {
        localPosition = p;
        TouchLayout();
    }
    Quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quat q) { localRotation = q; }
    Vec3 LocalScale() const { return localScale; }
    void SetLocalScale(Vec3 s)
    {
        localScale = s;
        TouchLayout();
    }
    Vec3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 degrees) { localRotation = Quat::Euler(degrees); }

    Vec3 Position() const;
    void SetPosition(Vec3 world);
    Quat Rotation() const;
    void SetRotation(Quat world);
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Quat::Euler(degrees)); }
    // The product of the scales up the chain (exact without rotated non-uniform scales).
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    void Translate(Vec3 delta) { SetPosition(Position() + delta); }
    void Rotate(Vec3 eulerDegrees) { localRotation = localRotation * Quat::Euler(eulerDegrees); }

    // --- UI rect ---
    // For writing: the object is laid out again in the next pass if the rect then differs.
    RectTransform& Rect()
    {
        TouchLayout();
        return rect;
    }
    const RectTransform& Rect() const { return rect; }
    // Tells the layout that this object must be laid out in its next pass, whatever its rect says (what
    // feeds the layout besides the rect and transform changed: a layout group's or canvas's settings).
    void MarkLayoutDirty()
    {
        layoutNode.dirty = true;
        PropagateLayoutMark();
    }

private:
    friend class App;
    friend class Scene;
    friend class SceneManager;
    friend class Component;
    friend class UiLayout;
    friend class LayoutGroup;

    void TouchLayout()
    {
        layoutNode.touched = true;
        PropagateLayoutMark();
    }
    void PropagateLayoutMark()
    {
        if (parent && !parent->layoutNode.below) {
            MarkAncestorsLayout();
        }
    }
    void MarkAncestorsLayout();

    void CollectComponents(std::vector<Component*>& out, bool includeInactive) const;
    std::vector<std::unique_ptr<Object>>& OwnerList();
    void SetSceneForRoot(Scene* value) { scene = value; }
    // Recomputes activeInHierarchy down the subtree and runs the lifecycle calls that the change implies.
    void RefreshActivity();
    static void UpdateActivity(Object& o, bool parentActive, std::vector<Object*>& changed);
    static void RunActivityCalls(const std::vector<Object*>& changed);
    static void CollectActive(const Object& from, std::vector<Object*>& out);
    static void CollectWorldComponents(std::vector<Component*>& out, bool includeInactive);

    std::uint64_t id;
    std::string name;
    std::string tag;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool destroyQueued = false;
    Object* parent = nullptr;
    Scene* scene = nullptr; // set on roots only
    std::vector<std::unique_ptr<Object>> children;
    std::vector<std::unique_ptr<Component>> components;
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};
    RectTransform rect{};
    LayoutNode layoutNode{};
};

} // namespace eng

#include "engine/core/ObjectTemplates.h"
