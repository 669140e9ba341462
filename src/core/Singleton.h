#pragma once

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/App.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

// The base of the whole-run managers that are components of a scene: the first copy is recorded and kept
// across scene loads, a later copy destroys itself, and the accessor finds or creates the copy.
//
// Contract: a subclass's creation step calls Singleton<T>::OnCreate first and then tests
// isDuplicateInstanceBeingDestroyed before doing work that must happen once. Each T has its own record;
// it belongs to one running App, so a new App (a new test world) starts without a recorded copy.
template <class T>
class Singleton : public eng::Component {
public:
    // The recorded copy; found in the loaded scenes or created on first use; null once the recorded copy
    // was destroyed at quit, or when no App runs.
    static T* Instance()
    {
        State& state = Statics();
        state.ForgetOtherWorlds();
        if (state.applicationIsQuitting) {
            eng::Log::Warning("[Singleton] Instance '" + TypeLabel() +
                              "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard lock(state.lock);
        if (!state.instance && eng::App::Current() != nullptr) {
            state.app = State::CurrentApp();
            std::vector<T*> found = eng::Object::FindObjectsOfType<T>();
            if (found.size() > 1) {
                eng::Log::Error("[Singleton] Something went really wrong  - there should never be more than 1 "
                                "singleton! Reopening the scene might fix it.");
                return nullptr;
            }
            if (found.empty()) {
                eng::Object& object = eng::Object::Create("(singleton) " + TypeLabel());
                T& created = object.AddComponent<T>();
                state.Record(&created);
                object.DontDestroyOnLoad();
                eng::Log::Info("[Singleton] An instance of " + TypeLabel() + " is needed in the scene, so '" +
                               object.Name() + "' was created with DontDestroyOnLoad.");
            } else {
                state.Record(found.front());
                eng::Log::Info("[Singleton] Using instance already created: " + found.front()->GetObject().Name());
            }
        }
        return state.Recorded();
    }

    // The recorded copy without finding or creating one and without the quit warning; null when none.
    static T* Existing()
    {
        State& state = Statics();
        state.ForgetOtherWorlds();
        return state.Recorded();
    }

    void OnCreate() override
    {
        State& state = Statics();
        state.ForgetOtherWorlds();
        if (!state.instance) {
            state.Record(this);
            GetObject().DontDestroyOnLoad();
        } else if (state.instance.Get() != this) {
            isDuplicateInstanceBeingDestroyed = true;
            GetObject().Destroy();
        }
    }

    void OnDestroyed() override
    {
        if (!isDuplicateInstanceBeingDestroyed) {
            Statics().applicationIsQuitting = true;
        }
    }

    // Forgets the record of this type (a fresh world in the same process).
    static void ResetRecord()
    {
        State& state = Statics();
        state.instance.Reset();
        state.applicationIsQuitting = false;
        state.app = 0;
    }

    bool isDuplicateInstanceBeingDestroyed = false;

protected:
    // A copy made outside any running App (a detached object in a unit test) is recorded while no other
    // copy is, so code under test reaches it through Instance().
    Singleton()
    {
        State& state = Statics();
        state.ForgetOtherWorlds();
        if (eng::App::Current() == nullptr && !state.instance) {
            state.instance = eng::Ref<Singleton>(this);
            state.applicationIsQuitting = false;
        }
    }

private:
    struct State {
        std::mutex lock;
        // Held as the base: the base constructor records a copy whose T part is not yet built, and a
        // pointer to it may be turned into a T* only once it is.
        eng::Ref<Singleton> instance;
        bool applicationIsQuitting = false;
        // The serial of the App the record belongs to (0: none).
        std::uint64_t app = 0;

        void Record(Singleton* copy)
        {
            instance = eng::Ref<Singleton>(copy);
            app = CurrentApp();
        }
        static std::uint64_t CurrentApp()
        {
            const eng::App* current = eng::App::Current();
            return current != nullptr ? current->Serial() : 0;
        }
        T* Recorded() const { return static_cast<T*>(instance.Get()); }
        // The record belongs to the App it was made in.
        void ForgetOtherWorlds()
        {
            if (app != 0 && app != CurrentApp()) {
                instance.Reset();
                applicationIsQuitting = false;
                app = 0;
            }
        }
    };

    static State& Statics()
    {
        static State state;
        return state;
    }

    static std::string TypeLabel()
    {
        std::string name = eng::ComponentRegistry::NameOf(typeid(T));
        return name.empty() ? std::string(typeid(T).name()) : name;
    }
};
