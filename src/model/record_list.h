#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "model/value.h"

namespace rungwerk::model {

// An immutable list of records (a rung's series, a branch path, a program's rungs), held as a
// shared array whose every item is an object. Items are handed out as records that share their
// fields with the list, so `list[i].sameAs(otherList[j])` observes sharing between programs.
//
// The editing operations (`replaced`, `inserted`, `erased`) return a new list that shares every
// other item with this one.
template <class Item>
class RecordList {
 public:
  RecordList() : items_(std::make_shared<const Array>()) {}
  RecordList(const std::vector<Item>& items) {
    Array values;
    values.reserve(items.size());
    for (const Item& item : items) values.push_back(item.toValue());
    items_ = std::make_shared<const Array>(std::move(values));
  }
  RecordList(std::initializer_list<Item> items) : RecordList(std::vector<Item>(items)) {}

  // The list held by a value: nothing unless the value is an array of objects only.
  static std::optional<RecordList> fromValue(const Value& value) {
    const std::shared_ptr<const Array>& items = value.sharedArray();
    if (!items) return std::nullopt;
    for (const Value& item : *items) {
      if (!item.asObject()) return std::nullopt;
    }
    return RecordList(items);
  }

  // Indices must be below size(), as with any standard container.
  std::size_t size() const { return items_->size(); }
  bool empty() const { return items_->empty(); }
  Item operator[](std::size_t index) const { return Item((*items_)[index].sharedObject()); }
  Item front() const { return (*this)[0]; }
  Item back() const { return (*this)[size() - 1]; }

  class Iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = Item;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Item;
    Iterator() = default;
    Iterator(const Array* items, std::size_t index) : items_(items), index_(index) {}
    Item operator*() const { return Item((*items_)[index_].sharedObject()); }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator old = *this;
      ++index_;
      return old;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const Array* items_ = nullptr;
    std::size_t index_ = 0;
  };
  Iterator begin() const { return Iterator(items_.get(), 0); }
  Iterator end() const { return Iterator(items_.get(), items_->size()); }

  // Copies with one item replaced, inserted before `index` (index == size() appends) or removed.
  RecordList replaced(std::size_t index, const Item& item) const {
    Array values = *items_;
    values[index] = item.toValue();
    return RecordList(std::make_shared<const Array>(std::move(values)));
  }
  RecordList inserted(std::size_t index, const Item& item) const {
    Array values = *items_;
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(index), item.toValue());
    return RecordList(std::make_shared<const Array>(std::move(values)));
  }
  RecordList erased(std::size_t index) const {
    Array values = *items_;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(index));
    return RecordList(std::make_shared<const Array>(std::move(values)));
  }

  // The list as a value, sharing its array.
  Value toValue() const { return Value(items_); }
  const std::shared_ptr<const Array>& sharedItems() const { return items_; }

  friend bool operator==(const RecordList& left, const RecordList& right) {
    return left.items_ == right.items_ || *left.items_ == *right.items_;
  }

 private:
  explicit RecordList(std::shared_ptr<const Array> items) : items_(std::move(items)) {}
  std::shared_ptr<const Array> items_;
};

}  // namespace rungwerk::model
