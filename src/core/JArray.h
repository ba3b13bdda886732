#pragma once

#include <array>
#include <cstddef>

// Exactly N elements; its JSON form is an array of exactly N values.
template <typename T, int N>
class JArray
{
    static_assert(N > 0, "JArray needs at least one element");

public:
    JArray() : data_() {}

    static constexpr int size() { return N; }

    T& operator[](int i) { return data_[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return data_[static_cast<std::size_t>(i)]; }

    T* begin() { return data_.data(); }
    T* end() { return data_.data() + N; }
    const T* begin() const { return data_.data(); }
    const T* end() const { return data_.data() + N; }

    bool operator==(const JArray& other) const { return data_ == other.data_; }
    bool operator!=(const JArray& other) const { return !(*this == other); }

private:
    std::array<T, static_cast<std::size_t>(N)> data_;
};
