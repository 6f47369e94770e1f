#pragma once

// Gives a class one instance for the whole run: a function-local static, built on the first getInstance()
// and destroyed at process exit.
template <class T> class SingleTon {
public:
    static T* getInstance() {
        static T instance;
        return &instance;
    }

    virtual ~SingleTon() = default;
};
