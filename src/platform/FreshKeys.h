// The keys a box that comes up by itself takes. It may come up while the
// person is typing into another program: a key that arrives in its first
// second, or whose press began before it was shown, was meant for that
// program and answers nothing, nor do that press's repeats and release.
// The backend passes each key event of the box with the time it came and a
// number naming the key, and drops the events refused here.
#pragma once
#include <cstdint>
#include <vector>

class FreshKeys {
public:
    static constexpr std::uint32_t kSettleMs = 1000;

    // Shown at that moment: milliseconds of the backend's clock, which may wrap.
    explicit FreshKeys(std::uint32_t shownAt) : shownAt_(shownAt) {}

    // The box showed (again) at that moment.
    void Shown(std::uint32_t at) { shownAt_ = at; }

    // Whether the box's first second is over at that moment.
    bool Settled(std::uint32_t at) const {
        // Signed, so that a moment before the box counts as early.
        return static_cast<std::int32_t>(at - shownAt_) >= static_cast<std::int32_t>(kSettleMs);
    }

    // A key went down at `at`; `repeat`: it was down already (held, or
    // repeating). True when the box may take it.
    bool Press(int key, std::uint32_t at, bool repeat);

    // A key came up: taken only when its press was.
    bool Release(int key);

private:
    struct Down {
        int key;
        bool taken;
    };
    Down* Find(int key);

    std::uint32_t shownAt_;
    std::vector<Down> down_;
};
