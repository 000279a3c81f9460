/*
 * Keeps one map of listeners per message type, keyed by subscription id, and delivers each message
 * to the listeners of its dynamic type, in id order.
 */
#include "Messaging.h"

#include <vector>

namespace fmx {

TMessageManager& TMessageManager::DefaultManager()
{
    static TMessageManager manager;
    return manager;
}

// Ids come from one counter shared by every type, starting at 1, so an id never repeats across
// types.
TMessageManager::TSubscriptionId TMessageManager::subscribe(std::type_index type, TMessageListener listener)
{
    const TSubscriptionId id = nextId_++;
    listeners_[type].emplace(id, std::move(listener));
    return id;
}

void TMessageManager::unsubscribe(std::type_index type, TSubscriptionId id)
{
    const auto found = listeners_.find(type);
    if (found != listeners_.end())
        found->second.erase(id);
}

void TMessageManager::SendMessage(const void* sender, const TMessageBase& message)
{
    // typeid on a polymorphic reference yields the dynamic type, so only listeners of that exact
    // type run, not those subscribed to a base class.
    const auto found = listeners_.find(typeid(message));
    if (found == listeners_.end())
        return;
    // Ids are gathered first, so a listener added during delivery is not called for this message,
    // and one removed is skipped at lookup.
    std::vector<TSubscriptionId> ids;
    for (const auto& [id, listener] : found->second)
        ids.push_back(id);
    for (const TSubscriptionId id : ids) {
        const auto subscribed = found->second.find(id);
        if (subscribed == found->second.end())
            continue;
        // A copy, so a listener that unsubscribes itself is not destroyed while it runs.
        const TMessageListener listener = subscribed->second;
        listener(sender, message);
    }
}

}  // namespace fmx
