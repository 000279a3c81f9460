#pragma once

#include <functional>
#include <map>
#include <typeindex>

namespace fmx {

// Base of every message sent through a message manager.
class TMessageBase {
public:
    virtual ~TMessageBase() = default;
};

// Hands messages to whoever subscribed to their type, synchronously: every
// listener has run when SendMessage returns.
class TMessageManager {
public:
    using TSubscriptionId = int;
    using TMessageListener = std::function<void(const void* sender, const TMessageBase& message)>;

    static TMessageManager& DefaultManager();

    template <typename Message>
    TSubscriptionId SubscribeToMessage(TMessageListener listener)
    {
        return subscribe(typeid(Message), std::move(listener));
    }
    template <typename Message>
    void Unsubscribe(TSubscriptionId id)
    {
        unsubscribe(typeid(Message), id);
    }
    // Listeners may subscribe or unsubscribe while a message is delivered;
    // one unsubscribed before its turn is not called.
    void SendMessage(const void* sender, const TMessageBase& message);

private:
    TSubscriptionId subscribe(std::type_index type, TMessageListener listener);
    void unsubscribe(std::type_index type, TSubscriptionId id);

    std::map<std::type_index, std::map<TSubscriptionId, TMessageListener>> listeners_;
    TSubscriptionId nextId_ = 1;
};

}  // namespace fmx
