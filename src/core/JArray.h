#pragma once

#include <QSharedData>
#include <QSharedDataPointer>

#include <array>
#include <cstddef>
#include <type_traits>

namespace kelm_jarray_detail {

template <typename T, int N>
using Elements = std::array<T, static_cast<std::size_t>(N)>;

// Small arrays, and arrays of anything but plain values, live in place.
template <typename T, int N, bool Shared>
class Storage
{
public:
    Storage() : data_() {}
    T* write() { return data_.data(); }
    const T* read() const { return data_.data(); }

private:
    Elements<T, N> data_;
};

// Large tables of plain values (harmonics, samples) are shared between
// copies until one of them is written: records holding several such tables
// copy cheaply. Every default-made array shares one table of zeros.
template <typename T, int N>
class Storage<T, N, true>
{
    struct Block : QSharedData
    {
        Elements<T, N> data{};
    };

public:
    Storage() : d_(zeros()) {}
    T* write() { return d_->data.data(); } // detaches
    const T* read() const { return d_.constData()->data.data(); }

private:
    static const QSharedDataPointer<Block>& zeros()
    {
        static const QSharedDataPointer<Block> block(new Block);
        return block;
    }

    QSharedDataPointer<Block> d_;
};

template <typename T, int N>
constexpr bool kShared = std::is_trivially_copyable<T>::value && sizeof(T) * static_cast<std::size_t>(N) > 256;

} // namespace kelm_jarray_detail

// Exactly N elements; its JSON form is an array of exactly N values. A copy
// behaves as an independent value; a reference from the non-const accessors
// is good until the array is next copied.
template <typename T, int N>
class JArray
{
    static_assert(N > 0, "JArray needs at least one element");

public:
    JArray() = default;

    static constexpr int size() { return N; }

    T& operator[](int i) { return data_.write()[i]; }
    const T& operator[](int i) const { return data_.read()[i]; }

    T* begin() { return data_.write(); }
    T* end() { return data_.write() + N; }
    const T* begin() const { return data_.read(); }
    const T* end() const { return data_.read() + N; }

    bool operator==(const JArray& other) const
    {
        const T* a = data_.read();
        const T* b = other.data_.read();
        for (int i = 0; i < N; ++i) {
            if (!(a[i] == b[i]))
                return false;
        }
        return true;
    }
    bool operator!=(const JArray& other) const { return !(*this == other); }

private:
    kelm_jarray_detail::Storage<T, N, kelm_jarray_detail::kShared<T, N>> data_;
};
