#pragma once

namespace kelmremote {

// A field of the object a test wrapper holds: the member of the first class
// in the list that the object belongs to, else the wrapper's fallback slot.
template<typename M, typename H>
M& heldField(H*, M& fallback)
{
    return fallback;
}

template<typename M, typename H, typename C, typename... Rest>
M& heldField(H* held, M& fallback, M C::*member, Rest... rest)
{
    if (auto* object = dynamic_cast<C*>(held))
        return object->*member;
    return heldField(held, fallback, rest...);
}

} // namespace kelmremote
