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
#include <memory>
#include <type_traits>
#include <utility>

namespace qv {

template <class T, std::size_t N>
class InlineVector {
    static_assert(N > 0, "an inline vector keeps at least one element in place");
    static_assert(std::is_trivially_destructible_v<T>,
                  "the elements are dropped without a destructor call");

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    InlineVector() noexcept : begin_(items_), end_(items_) {}
    InlineVector(const InlineVector& other) : InlineVector() { CopyFrom(other); }
    InlineVector(InlineVector&& other) noexcept : InlineVector() { TakeFrom(other); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            end_ = begin_;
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
    iterator end() { return end_; }
    const_iterator begin() const { return begin_; }
    const_iterator end() const { return end_; }
    const_iterator cbegin() const { return begin_; }
    const_iterator cend() const { return end_; }

    bool empty() const { return begin_ == end_; }
    size_type size() const { return static_cast<size_type>(end_ - begin_); }
    size_type capacity() const { return capacity_; }
    T& back() { return end_[-1]; }
    const T& back() const { return end_[-1]; }
    void clear() { end_ = begin_; }

    void reserve(size_type count) {
        if (count > capacity_) Grow(count);
    }

    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (size() == capacity_) {
            // The value may refer to an element: it is made before the move.
            T value(std::forward<Args>(args)...);
            Grow(capacity_ * 2);
            return *std::construct_at(end_++, std::move(value));
        }
        return *std::construct_at(end_++, std::forward<Args>(args)...);
    }
    void push_back(const T& value) { emplace_back(value); }

    template <class... Args>
    iterator emplace(const_iterator position, Args&&... args) {
        const auto index = static_cast<size_type>(position - begin_);
        T value(std::forward<Args>(args)...);
        if (size() == capacity_) Grow(capacity_ * 2);
        T* const at = begin_ + index;
        if (at == end_) {
            std::construct_at(at, std::move(value));
        } else {
            std::construct_at(end_, std::move(end_[-1]));
            std::move_backward(at, end_ - 1, end_);
            *at = std::move(value);
        }
        ++end_;
        return at;
    }

    iterator erase(const_iterator position) {
        T* const at = begin_ + (position - begin_);
        std::move(at + 1, end_, at);
        --end_;
        return at;
    }

    iterator erase(const_iterator first, const_iterator last) {
        T* const at = begin_ + (first - begin_);
        end_ = std::move(at + (last - first), end_, at);
        return at;
    }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    bool OnHeap() const { return begin_ != items_; }

    void Grow(size_type count) {
        T* const fresh = std::allocator<T>().allocate(count);
        const size_type length = size();
        std::uninitialized_move(begin_, end_, fresh);
        Release();
        begin_ = fresh;
        end_ = fresh + length;
        capacity_ = count;
    }
    // Back to the empty inline room.
    void Release() {
        if (OnHeap()) std::allocator<T>().deallocate(begin_, capacity_);
        begin_ = end_ = items_;
        capacity_ = N;
    }
    // Into an empty vector.
    void CopyFrom(const InlineVector& other) {
        reserve(other.size());
        end_ = std::uninitialized_copy(other.begin_, other.end_, begin_);
    }
    // Into an empty vector on its inline room; the other is left so.
    void TakeFrom(InlineVector& other) {
        if (other.OnHeap()) {
            begin_ = other.begin_;
            end_ = other.end_;
            capacity_ = other.capacity_;
        } else {
            end_ = std::uninitialized_copy(other.begin_, other.end_, items_);
        }
        other.begin_ = other.end_ = other.items_;
        other.capacity_ = N;
    }

    T* begin_;
    T* end_;
    size_type capacity_ = N;
    union {
        T items_[N];
    };
};

}  // namespace qv
