#pragma once

#include <memory>
#include <vector>

// A list that owns its items; they stay in the order in which they were added.
template <typename T> class TOwnedList {
public:
    TOwnedList() = default;
    TOwnedList(TOwnedList&&) noexcept = default;
    TOwnedList& operator=(TOwnedList&&) noexcept = default;
    TOwnedList(const TOwnedList&) = delete;
    TOwnedList& operator=(const TOwnedList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // A null item is ignored.
    void Add(std::unique_ptr<T> item) {
        if (item) {
            items_.push_back(std::move(item));
        }
    }
    void Add(T item) { items_.push_back(std::make_unique<T>(std::move(item))); }
    // The item at index, or nullptr outside 0 .. Count() - 1.
    T* Get(int index) const {
        return index < 0 || index >= Count() ? nullptr : items_[static_cast<size_t>(index)].get();
    }
    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};
