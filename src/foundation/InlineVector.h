#pragma once
// A vector whose first N elements live inside it: a container of at most N
// elements takes no allocation, one of more moves them to the heap (and
// stays there until it is destroyed or moved from). Meant for the many small
// sequences of the model that are made and copied often. Only for element
// types without a destructor of their own (pointers, numbers, pairs of them).
// Iterators are pointers; inserting or erasing invalidates them, as with a
// vector.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace qv {

template <class T, std::size_t N>
class InlineVector {
    static_assert(N > 0, "an inline vector keeps at least one element in place");
    static_assert(N <= std::numeric_limits<std::uint32_t>::max());
    static_assert(std::is_trivially_destructible_v<T>,
                  "the elements are dropped without a destructor call");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() noexcept : begin_(items_) {}
    InlineVector(const InlineVector& other) : InlineVector() { CopyFrom(other); }
    InlineVector(InlineVector&& other) noexcept : InlineVector() { TakeFrom(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            size_ = 0;
            CopyFrom(other);
        }
        return *this;
    }
    InlineVector& operator=(InlineVector&& other) noexcept {
        if (this != &other) {
            Release();
            TakeFrom(other);
        }
        return *this;
    }
    ~InlineVector() { Release(); }

    T* data() { return begin_; }
    const T* data() const { return begin_; }
    iterator begin() { return begin_; }
    iterator end() { return begin_ + size_; }
    const_iterator begin() const { return begin_; }
    const_iterator end() const { return begin_ + size_; }
    const_iterator cbegin() const { return begin_; }
    const_iterator cend() const { return begin_ + size_; }

    bool empty() const { return size_ == 0; }
    size_type size() const { return size_; }
    size_type capacity() const { return capacity_; }
    T& back() { return begin_[size_ - 1]; }
    const T& back() const { return begin_[size_ - 1]; }
    void clear() { size_ = 0; }

    void reserve(size_type count) {
        if (count > capacity_) Grow(count);
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size() == capacity_) {
            // The value may refer to an element: it is made before the move.
            T value(std::forward<Args>(args)...);
            Grow(size_type{capacity_} * 2);
            return *std::construct_at(begin_ + size_++, std::move(value));
        }
        return *std::construct_at(begin_ + size_++, std::forward<Args>(args)...);
    }
    void push_back(const T& value) { emplace_back(value); }

    template <class... Args>
    iterator emplace(const_iterator position, Args&&... args) {
        const auto index = static_cast<size_type>(position - begin_);
        T value(std::forward<Args>(args)...);
        if (size() == capacity_) Grow(size_type{capacity_} * 2);
        T* const at = begin_ + index;
        T* const end = begin_ + size_;
        if (at == end) {
            std::construct_at(at, std::move(value));
        } else {
            std::construct_at(end, std::move(end[-1]));
            std::move_backward(at, end - 1, end);
            *at = std::move(value);
        }
        ++size_;
        return at;
    }

    iterator erase(const_iterator position) {
        T* const at = begin_ + (position - begin_);
        std::move(at + 1, end(), at);
        --size_;
        return at;
    }

    iterator erase(const_iterator first, const_iterator last) {
        T* const at = begin_ + (first - begin_);
        size_ = static_cast<std::uint32_t>(std::move(at + (last - first), end(), at) - begin_);
        return at;
    }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const { return begin_ != items_; }

    void Grow(size_type count) {
        if (count > std::numeric_limits<std::uint32_t>::max()) {
            throw std::length_error("InlineVector: too many elements");
        }
        T* const fresh = std::allocator<T>().allocate(count);
        const std::uint32_t length = size_;
        std::uninitialized_move(begin_, end(), fresh);
        Release();
        begin_ = fresh;
        size_ = length;
        capacity_ = static_cast<std::uint32_t>(count);
    }
    // Back to the empty inline room.
    void Release() {
        if (OnHeap()) std::allocator<T>().deallocate(begin_, capacity_);
        begin_ = items_;
        size_ = 0;
        capacity_ = N;
    }
    // Into an empty vector.
    void CopyFrom(const InlineVector& other) {
        reserve(other.size());
        std::uninitialized_copy(other.begin(), other.end(), begin_);
        size_ = other.size_;
    }
    // Into an empty vector on its inline room; the other is left so.
    void TakeFrom(InlineVector& other) {
        if (other.OnHeap()) {
            begin_ = other.begin_;
            capacity_ = other.capacity_;
        } else {
            std::uninitialized_copy(other.begin(), other.end(), items_);
        }
        size_ = other.size_;
        other.begin_ = other.items_;
        other.size_ = 0;
        other.capacity_ = N;
    }

    // Sizes in 32 bits keep the header at two words beside the inline room.
    T* begin_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
    union {
        T items_[N];
    };
};

}  // namespace qv
