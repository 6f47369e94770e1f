#pragma once

#include <string>
#include <unordered_map>
#include <vector>

// Creates effects and operate logics by class name. Every registrable class registers itself while the
// library loads (RUNTIME_REGISTER in its source file); the first registration of a name wins.
class RuntimeFactory {
public:
    using Creator = void* (*)();

    static RuntimeFactory* getInstance();

    template <class T> void registRuntime(const std::string& name);
    // A new autoreleased object of the class registered under the name (exact match), or null when the name
    // is unknown or the class's init() refused.
    void* getRuntimeByName(const std::string& name);

    bool isRegistered(const std::string& name) const { return _creators.count(name) != 0; }
    // Every registered name, sorted.
    std::vector<std::string> getRegisteredNames() const;

private:
    RuntimeFactory();
    ~RuntimeFactory() = default;
    std::unordered_map<std::string, Creator> _creators;
};

template <class T> class CreateDynamic {
public:
    static void* CreateDynamicClass() { return T::createRuntime(); }
};

template <class T> class ClassBootLoader {
public:
    explicit ClassBootLoader(const std::string& name) {
        RuntimeFactory::getInstance()->registRuntime<T>(name);
    }
};

template <class T> void RuntimeFactory::registRuntime(const std::string& name) {
    _creators.emplace(name, &CreateDynamic<T>::CreateDynamicClass);
}

// The create function of a registrable class: allocate, construct, init(), autorelease; null when init()
// refuses.
template <class T> T* createRuntimeObject() {
    T* object = new T();
    if (object->init()) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// In the class body: the static create function and the boot-loader member named after the class.
#define RUNTIME_DECLARE(T)                                                                                   \
public:                                                                                                      \
    static T* createRuntime() {                                                                              \
        return createRuntimeObject<T>();                                                                     \
    }                                                                                                        \
    static ClassBootLoader<T>* T##gd;

// In the class's source file, at namespace scope: registers the class under exactly its name while the
// library loads.
#define RUNTIME_REGISTER(T) ClassBootLoader<T>* T::T##gd = new ClassBootLoader<T>(#T);
