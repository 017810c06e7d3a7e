#include "FreshKeys.h"

FreshKeys::Down* FreshKeys::Find(int key) {
    for (Down& d : down_)
        if (d.key == key) return &d;
    return nullptr;
}

bool FreshKeys::Press(int key, std::uint32_t at, bool repeat) {
    Down* seen = Find(key);
    // A repeat belongs to the press it repeats; one whose press the box never
    // saw began before the box was there, or while another window had the keys.
    if (repeat) {
        if (!seen) down_.push_back({key, false});
        return seen && seen->taken;
    }
    const bool taken = Settled(at);
    if (seen)
        seen->taken = taken;  // its release went elsewhere
    else
        down_.push_back({key, taken});
    return taken;
}

bool FreshKeys::Release(int key) {
    for (auto it = down_.begin(); it != down_.end(); ++it) {
        if (it->key != key) continue;
        const bool taken = it->taken;
        down_.erase(it);
        return taken;
    }
    return false;
}
