#pragma once

class EventStore;

// Hands the one store of the app to the QML singletons that the views use.
// The shell sets it once, before the QML engine loads anything; tests and the
// headless renderer set their own store the same way.
class AppContext
{
public:
    AppContext() = delete;

    static void setStore(EventStore* store) { s_store = store; }
    [[nodiscard]] static EventStore* store() { return s_store; }

private:
    static inline EventStore* s_store = nullptr;
};
