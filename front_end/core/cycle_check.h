// Walks of linked chains (use nodes, renames, lists) that must end even on
// corrupt input: a second pointer advancing at half speed meets the walker
// only when the chain runs in a circle.
#pragma once

#include <cstdint>

template <class T> struct Cycle_check {
    T *slow = nullptr;
    uint32_t steps = 0;
    // Called with each element in turn, the first included; true when the
    // chain is a circle.
    bool circle(T *now)
    {
        if (slow == nullptr) {
            slow = now;
            return false;
        }
        if ((++steps & 1u) == 0) slow = slow->next;
        return now == slow;
    }
};
